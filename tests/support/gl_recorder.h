// A recording stand-in for the GL, GLU and GLUT functions the program calls.
//
// Test binaries link gl_recorder.cpp instead of libGL, libGLU and libglut, so
// every call the code under test makes lands here as plain data, and a call
// of a function that is not recorded is a link error. Recording never
// allocates: calls go into a fixed buffer (the heap-free frame test relies
// on this).
#pragma once

#include <cstddef>
#include <string>

enum class GlFunction {
  Begin,
  End,
  Vertex3d,
  Color3f,
  LineWidth,
  PushMatrix,
  PopMatrix,
  Translated,
  Rotated,
  MatrixMode,
  LoadIdentity,
  Clear,
  ClearColor,
  Enable,
  Viewport,
  Flush,
  LookAt,
  Perspective,
  SolidCone,
  SolidSphere,
  SwapBuffers,
  Init,
  InitDisplayMode,
  InitWindowSize,
  InitWindowPosition,
  CreateWindow,
  DisplayFunc,
  MouseFunc,
  MotionFunc,
  KeyboardFunc,
  MainLoop,
};

const char* glFunctionName(GlFunction function);

struct GlCall {
  static constexpr int kMaxArgs = 9;

  GlFunction function;
  int argCount;
  double args[kMaxArgs];  // ints, enums and floats, widened exactly to double
};

// The registered callbacks and the window title, for start-up tests.
struct GlutRegistrations {
  void (*display)() = nullptr;
  void (*mouse)(int, int, int, int) = nullptr;
  void (*motion)(int, int) = nullptr;
  void (*keyboard)(unsigned char, int, int) = nullptr;
  char title[128] = {};
};

namespace gl_recorder {

inline constexpr std::size_t kCapacity = 1 << 16;

void clear();
std::size_t size();
const GlCall& call(std::size_t index);
// Calls beyond the capacity are counted but not kept.
std::size_t dropped();
const GlutRegistrations& registrations();

// One call per line, "name(arg, arg, ...)", for readable failure messages.
std::string describe(std::size_t index);

}  // namespace gl_recorder
