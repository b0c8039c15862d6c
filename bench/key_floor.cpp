// The floor of a key press: a freeglut program that makes exactly the GL
// calls the viewer's frame makes, and writes exactly its console lines, with
// nothing worked out in between. It replays a call stream recorded by the
// frame stream test (tests/app/fixtures/streams): the first frame when the
// window shows, then the next recorded frame on each key; past the end it
// goes on over the last two frames, so that keys that go back and forth
// (r and f) draw what the viewer would draw.
//
//   quadrivue_key_floor STREAM
//
// The window's title begins as the viewer's, so quadrivue_key_latency finds
// it. Every line is flushed as it is written, as the viewer's are.
#include <GL/freeglut.h>
#include <GL/glu.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

enum class Op {
  kLine,
  kMatrixMode,
  kLoadIdentity,
  kClear,
  kLookAt,
  kLineWidth,
  kColor3f,
  kBegin,
  kEnd,
  kVertex3d,
  kPushMatrix,
  kPopMatrix,
  kTranslated,
  kRotated,
  kSolidCone,
  kSolidSphere,
  kFlush,
  kSwapBuffers,
};

struct Call {
  Op op;
  double a[9];
  int line;  // index into lines, for kLine
};

struct NamedOp {
  const char* name;
  Op op;
};

constexpr NamedOp kFrameOps[] = {
    {"glMatrixMode", Op::kMatrixMode},
    {"glLoadIdentity", Op::kLoadIdentity},
    {"glClear", Op::kClear},
    {"gluLookAt", Op::kLookAt},
    {"glLineWidth", Op::kLineWidth},
    {"glColor3f", Op::kColor3f},
    {"glBegin", Op::kBegin},
    {"glEnd", Op::kEnd},
    {"glVertex3d", Op::kVertex3d},
    {"glPushMatrix", Op::kPushMatrix},
    {"glPopMatrix", Op::kPopMatrix},
    {"glTranslated", Op::kTranslated},
    {"glRotated", Op::kRotated},
    {"glutSolidCone", Op::kSolidCone},
    {"glutSolidSphere", Op::kSolidSphere},
    {"glFlush", Op::kFlush},
    {"glutSwapBuffers", Op::kSwapBuffers},
};

constexpr const char* kFrameStart = ">            Start Draw           ";

std::vector<std::string> lines;         // console lines, without "> "
std::vector<std::vector<Call>> frames;  // from a frame's start to its swap
std::vector<int> startLines;            // console lines before the first frame
std::vector<double> perspective;        // gluPerspective's arguments
std::size_t shown = 0;

bool parseCall(const std::string& text, Call& call) {
  char name[64];
  int used = 0;
  if (std::sscanf(text.c_str(), "%63s%n", name, &used) != 1) return false;
  for (const NamedOp& named : kFrameOps) {
    if (std::strcmp(named.name, name) != 0) continue;
    call.op = named.op;
    const char* rest = text.c_str() + used;
    for (double& value : call.a) {
      char* end = nullptr;
      value = std::strtod(rest, &end);
      rest = end;
    }
    return true;
  }
  return false;
}

bool readStream(const char* path) {
  std::ifstream in(path);
  std::vector<Call>* frame = nullptr;
  for (std::string text; std::getline(in, text);) {
    if (text == kFrameStart) {
      frames.emplace_back();
      frame = &frames.back();
    }
    if (text.rfind("> ", 0) == 0) {
      lines.push_back(text.substr(2));
      const int index = static_cast<int>(lines.size()) - 1;
      if (frame == nullptr) {
        startLines.push_back(index);
      } else {
        frame->push_back(Call{Op::kLine, {}, index});
      }
      continue;
    }
    if (frame == nullptr) {
      if (text.rfind("gluPerspective ", 0) == 0) {
        const char* rest = text.c_str() + std::strlen("gluPerspective");
        for (int i = 0; i < 4; ++i) {
          char* end = nullptr;
          perspective.push_back(std::strtod(rest, &end));
          rest = end;
        }
      }
      continue;
    }
    Call call{};
    if (!parseCall(text, call)) {
      std::fprintf(stderr, "quadrivue_key_floor: a call it cannot replay: %s\n", text.c_str());
      return false;
    }
    frame->push_back(call);
  }
  return !frames.empty() && perspective.size() == 4;
}

void writeLine(int index) {
  std::fputs(lines[static_cast<std::size_t>(index)].c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void replay(const std::vector<Call>& frame) {
  for (const Call& c : frame) {
    const double* a = c.a;
    switch (c.op) {
      case Op::kLine:
        writeLine(c.line);
        break;
      case Op::kMatrixMode:
        glMatrixMode(static_cast<GLenum>(a[0]));
        break;
      case Op::kLoadIdentity:
        glLoadIdentity();
        break;
      case Op::kClear:
        glClear(static_cast<GLbitfield>(a[0]));
        break;
      case Op::kLookAt:
        gluLookAt(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
        break;
      case Op::kLineWidth:
        glLineWidth(static_cast<GLfloat>(a[0]));
        break;
      case Op::kColor3f:
        glColor3f(static_cast<GLfloat>(a[0]), static_cast<GLfloat>(a[1]),
                  static_cast<GLfloat>(a[2]));
        break;
      case Op::kBegin:
        glBegin(static_cast<GLenum>(a[0]));
        break;
      case Op::kEnd:
        glEnd();
        break;
      case Op::kVertex3d:
        glVertex3d(a[0], a[1], a[2]);
        break;
      case Op::kPushMatrix:
        glPushMatrix();
        break;
      case Op::kPopMatrix:
        glPopMatrix();
        break;
      case Op::kTranslated:
        glTranslated(a[0], a[1], a[2]);
        break;
      case Op::kRotated:
        glRotated(a[0], a[1], a[2], a[3]);
        break;
      case Op::kSolidCone:
        glutSolidCone(a[0], a[1], static_cast<GLint>(a[2]), static_cast<GLint>(a[3]));
        break;
      case Op::kSolidSphere:
        glutSolidSphere(a[0], static_cast<GLint>(a[1]), static_cast<GLint>(a[2]));
        break;
      case Op::kFlush:
        glFlush();
        break;
      case Op::kSwapBuffers:
        glutSwapBuffers();
        break;
    }
  }
}

void display() { replay(frames[shown]); }

void key(unsigned char, int, int) {
  if (shown + 1 < frames.size()) {
    ++shown;
  } else if (frames.size() >= 2) {
    shown = frames.size() - 2;
  }
  replay(frames[shown]);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: quadrivue_key_floor STREAM\n");
    return 2;
  }
  if (!readStream(argv[1])) {
    std::fprintf(stderr, "quadrivue_key_floor: no frames to replay in %s\n", argv[1]);
    return 1;
  }
  int glutArgc = 1;
  glutInit(&glutArgc, argv);
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
  glutInitWindowSize(800, 600);
  glutInitWindowPosition(100, 150);
  glutCreateWindow("Quadrivue XYQZ. Meridian-Affine. (key floor)");
  glutDisplayFunc(display);
  glClearColor(1.0f, 1.0f, 1.0f, 0.0f);
  glEnable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(perspective[0], perspective[1], perspective[2], perspective[3]);
  for (int index : startLines) writeLine(index);
  glutKeyboardFunc(key);
  glViewport(0, 0, 800, 600);
  glutMainLoop();
  return 0;
}
