// Start-up with the recording GL: every toolkit and GL call in its order,
// the four callbacks and no other, the title, and the reader's echo in its
// place among the calls.
#include <string>
#include <vector>

#include "app/frame.h"
#include "app/input.h"
#include "app_fixture.h"

namespace {

// Runs the viewer's start-up against a recording GL and compares what it did with an expected
// trace. A test optionally writes a collection file, calls runStartUp() once, then reads the
// recorder, the captured console and the global view state, camera and collection. Those globals
// outlive a test, so SetUp() resets them first. calls() merges GL calls and console lines into one
// list, startUpCalls() builds the matching expectation around the reader's lines, and
// expectCalls() compares the two.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // As before the entry point runs: static start values, projection vector
    // and global step zero, the collection all zero.
    viewState = ViewState{};
    camera = OrbitCamera{};
    affineCollection.clear();
    gl_recorder::clear();
    console_.clear();
  }

  void runStartUp() {
    // A writable array, because argv holds char* and a string literal cannot be bound to that. The
    // null after the name ends argv as it does in main, and argc stays 1, which the trace shows as
    // glutInit(1).
    char name[] = "quadrivue";
    char* argv[] = {name, nullptr};
    int argc = 1;
    runViewer(&argc, argv);
  }

  // Every call with its arguments and the console lines in their places.
  std::vector<std::string> calls() const {
    std::vector<std::string> result;
    std::size_t line = 0;
    const auto& lines = console_.lines();
    // Runs one step past the last call, so that lines printed after it are still collected.
    for (std::size_t i = 0; i <= gl_recorder::size(); ++i) {
      // Several lines can share one call count, hence a loop. The reader's lines follow 11 calls,
      // so they all come out at i = 11, ahead of the twelfth call, glutMouseFunc().
      while (line < lines.size() && lines[line].glCallsBefore == i) {
        result.push_back("> " + lines[line++].text);
      }
      if (i < gl_recorder::size()) result.push_back(gl_recorder::describe(i));
    }
    return result;
  }

  // Order matters: inDir_ needs dir_'s path when it is built, and being destroyed in reverse order
  // it is gone before the directory object is.
  TempDir dir_{"quadrivue-startup"};
  ScopedWorkingDirectory inDir_{dir_.path()};
  ConsoleCapture console_;
};

// GL_DEPTH_TEST is 2929, GL_PROJECTION 5889; the display mode is
// GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH = 0 | 2 | 16.
std::vector<std::string> startUpCalls(const std::vector<std::string>& readerLines) {
  std::vector<std::string> calls = {
      "glutInit(1)",
      "glutInitDisplayMode(18)",
      "glutInitWindowSize(800, 600)",
      "glutInitWindowPosition(100, 150)",
      "glutCreateWindow()",
      "glutDisplayFunc()",
      "glClearColor(1, 1, 1, 0)",
      "glEnable(2929)",
      "glMatrixMode(5889)",
      "glLoadIdentity()",
      "gluPerspective(50, 1.33333337, 0.3, 300)",
  };
  // The same "> " mark that calls() adds, which keeps console text distinct from call names.
  for (const std::string& line : readerLines) calls.push_back("> " + line);
  const std::vector<std::string> rest = {
      "glutMouseFunc()", "glutMotionFunc()", "glutKeyboardFunc()", "glViewport(0, 0, 800, 600)",
      "glutMainLoop()",
  };
  calls.insert(calls.end(), rest.begin(), rest.end());
  return calls;
}

void expectCalls(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
  // A differing length stops here, so the loop never indexes past the shorter list.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(actual[i], expected[i]) << i;
}

TEST_F(StartupTest, WithoutCollectionFileEveryCallInOrderAndTheReadersFailureLine) {
  runStartUp();
  expectCalls(calls(), startUpCalls({"Start Read Special Files ",
                                     "PROBLEM WITH AFFINE FILE!!! tovTrans1A.txt"}));
  // The merged trace holds lines without their ends; this also pins the newlines.
  EXPECT_EQ(console_.text(),
            "Start Read Special Files \n"
            "PROBLEM WITH AFFINE FILE!!! tovTrans1A.txt\n");
}

TEST_F(StartupTest, PerspectiveTakesTheFloatAspectWidened) {
  runStartUp();
  std::size_t i = 0;
  while (gl_recorder::call(i).function != GlFunction::Perspective) ++i;
  const GlCall& c = gl_recorder::call(i);
  // 800.0f / 600.0f rounded to float, not the double 4/3.
  const float aspect = 800.0f / 600.0f;
  EXPECT_EQ(c.args[0], 50.0);
  // Widening a float to double is exact, so strict equality holds.
  EXPECT_EQ(c.args[1], static_cast<double>(aspect));
  EXPECT_NE(c.args[1], 4.0 / 3.0);
  // 0.3 is a double literal; 0.3f widened would not equal it.
  EXPECT_EQ(c.args[2], 0.3);
  EXPECT_EQ(c.args[3], 300.0);
}

TEST_F(StartupTest, RegistersTheFourCallbacksAndTheTitle) {
  runStartUp();
  const GlutRegistrations& r = gl_recorder::registrations();
  // The trace shows registrations without their arguments, so a wrong handler would only be
  // noticed here.
  EXPECT_EQ(r.display, &drawFrame);
  EXPECT_EQ(r.mouse, &onMouseButton);
  EXPECT_EQ(r.motion, &onMouseMotion);
  EXPECT_EQ(r.keyboard, &onKey);
  EXPECT_STREQ(r.title, "Quadrivue XYQZ. Meridian-Affine. by the Quadrivue authors");
  // The literal above pins the wording, this the constant's agreement with it.
  EXPECT_STREQ(kWindowTitle, r.title);
}

TEST_F(StartupTest, StartValuesWithoutCollectionFile) {
  runStartUp();
  // Start-up itself must supply 2 0 0 1, as there is no file to read it from.
  EXPECT_EQ(viewState.projectionVector.x, 2.0f);
  EXPECT_EQ(viewState.projectionVector.y, 0.0f);
  EXPECT_EQ(viewState.projectionVector.z, 0.0f);
  EXPECT_EQ(viewState.projectionVector.q, 1.0f);
  EXPECT_EQ(viewState.globalStep, 0.0f);
  EXPECT_EQ(viewState.meridianIndex, 1);
  EXPECT_EQ(viewState.angleStep, 15);
  EXPECT_EQ(viewState.showMeridians, 1);
  EXPECT_EQ(viewState.showRays, 0);
  EXPECT_EQ(viewState.lastMouseX, -1);
  EXPECT_EQ(viewState.lastMouseY, -1);
  EXPECT_EQ(viewState.mouseButton, 0);
  EXPECT_EQ(camera.eye.x, -1.6f);
  EXPECT_EQ(camera.eye.y, 5.0f);
  EXPECT_EQ(camera.eye.z, 2.0f);
  EXPECT_EQ(camera.yaw(), -2.2f);
  EXPECT_EQ(camera.pitch(), -1.1f);
  EXPECT_EQ(camera.showAxes, 1);
  EXPECT_EQ(camera.showGrid, 0);
  EXPECT_EQ(affineCollection.count, 0);
}

TEST_F(StartupTest, TheCollectionFileIsEchoedAndGivesTheProjectionVector) {
  // Written before start-up, which reads it: the vector, the record count, then a type code and
  // its numbers per record, five for type 2 and seven for type 3.
  ASSERT_TRUE(dir_.write("tovTrans1A.txt",
                         "1 0.5 0 2\n"
                         "2\n"
                         "2 1 0 0 0 0.5\n"
                         "3 90 0 0 1 0 0 0\n"));
  runStartUp();
  // Only the reader's lines differ from a start without a file; the surrounding calls stay the
  // same.
  expectCalls(calls(), startUpCalls({
                           "Start Read Special Files ",
                           "File Affine Collection tovTrans1A.txt read successfull!",
                           "Projection Vector (x,y,z,q) 1 0.5 0 2",
                           "Number Affine  2",
                           "----- Affine#1 Type 2 Parameters: 1 0 0 0 0.5",
                           "----- Affine#2 Type 3 Parameters: 90 0 0 1 0 0 0",
                           "Finish Read Special Files ",
                           "===========================",
                       }));
  EXPECT_EQ(viewState.projectionVector.x, 1.0f);
  EXPECT_EQ(viewState.projectionVector.y, 0.5f);
  EXPECT_EQ(viewState.projectionVector.z, 0.0f);
  EXPECT_EQ(viewState.projectionVector.q, 2.0f);
  EXPECT_EQ(affineCollection.count, 2);
  // Index 1 is the record echoed as Affine#2, since the echo counts from one.
  EXPECT_EQ(affineCollection.records[1].type, 3);
}

}  // namespace
