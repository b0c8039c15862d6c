// The floor of one picture: what any program that draws with GL in a private
// X server and writes a PNG has to do, and nothing else. It starts the
// renderer's own Xvfb, opens an 800 x 600 double-buffered GLUT window,
// clears it to white, reads it back before the swap, as the renderer does,
// and writes it with the renderer's PNG writer. quadrivue_render_bench
// holds one picture of quadrivue-render against it.
//
//   png_floor FILE
#include <GL/freeglut.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "headless/private_display.h"
#include "outputs/png_file.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

std::vector<unsigned char> pixels(static_cast<std::size_t>(kWidth) * kHeight * 3);
bool drawn = false;

void draw() {
  glClearColor(1.0f, 1.0f, 1.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glFlush();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  drawn = true;
  glutSwapBuffers();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: png_floor FILE\n");
    return 2;
  }
  std::string error;
  PrivateDisplay display;
  if (!display.start(error)) {
    std::fprintf(stderr, "png_floor: %s\n", error.c_str());
    return 1;
  }
  setenv("DISPLAY", display.name().c_str(), 1);
  // The server lets in only a client that sends its cookie.
  display.cookie().sendOnOwnConnections();
  setenv("GALLIUM_DRIVER", "llvmpipe", 1);
  char programName[] = "png_floor";
  char* glutArgv[] = {programName, nullptr};
  int glutArgc = 1;
  glutInit(&glutArgc, glutArgv);
  glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
  glutInitWindowSize(kWidth, kHeight);
  const int window = glutCreateWindow("png_floor");
  glutDisplayFunc(draw);
  while (!drawn) {
    glutMainLoopEvent();
    const timespec pause{0, 2000000};
    if (!drawn) nanosleep(&pause, nullptr);
  }
  FrameImage image;
  image.width = kWidth;
  image.height = kHeight;
  image.rgb = pixels.data();
  image.bottomUp = true;
  const bool written = writePngFile(argv[1], image, error);
  glutDestroyWindow(window);
  glutExit();
  display.stop();
  if (!written) {
    std::fprintf(stderr, "png_floor: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
