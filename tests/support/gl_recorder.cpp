/*
 * Replaces the GL, GLU and GLUT entry points with functions that only note they were called. Each
 * one passes its arguments, widened to double, to record(), which appends them to a fixed static
 * array. The gl_recorder functions read that array back by index, in call order. Callback pointers
 * and the window title do not fit a list of doubles, so they go to a separate registration record
 * that clear() leaves alone. All this state is shared without locking, so recording and reading
 * belong on one thread.
 */
#include "gl_recorder.h"

#include <GL/glu.h>
#include <GL/glut.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

// Only the entries below callCount belong to the current recording; those above it are unused or
// left from before the last clear().
GlCall calls[gl_recorder::kCapacity];
std::size_t callCount = 0;
std::size_t droppedCount = 0;
GlutRegistrations glutState;

// Appends one call, or only counts it once the array is full: with 65536 calls stored, the next
// one leaves callCount alone and raises droppedCount to 1. The list may hold at most
// GlCall::kMaxArgs values; gluLookAt uses all nine.
void record(GlFunction function, std::initializer_list<double> args) {
  if (callCount >= gl_recorder::kCapacity) {
    ++droppedCount;
    return;
  }
  GlCall& call = calls[callCount++];
  call.function = function;
  // The slot may still hold a call from before clear(), so its count has to restart at zero.
  call.argCount = 0;
  for (double a : args) {
    call.args[call.argCount++] = a;
  }
}

}  // namespace

// The switch has no default, so compilers can warn when a new enumerator lacks a name. The "?" is
// left for values outside the enumeration.
const char* glFunctionName(GlFunction function) {
  // clang-format off
  switch (function) {
    case GlFunction::Begin: return "glBegin";
    case GlFunction::End: return "glEnd";
    case GlFunction::Vertex3d: return "glVertex3d";
    case GlFunction::Color3f: return "glColor3f";
    case GlFunction::LineWidth: return "glLineWidth";
    case GlFunction::PushMatrix: return "glPushMatrix";
    case GlFunction::PopMatrix: return "glPopMatrix";
    case GlFunction::Translated: return "glTranslated";
    case GlFunction::Rotated: return "glRotated";
    case GlFunction::MatrixMode: return "glMatrixMode";
    case GlFunction::LoadIdentity: return "glLoadIdentity";
    case GlFunction::Clear: return "glClear";
    case GlFunction::ClearColor: return "glClearColor";
    case GlFunction::Enable: return "glEnable";
    case GlFunction::Viewport: return "glViewport";
    case GlFunction::Flush: return "glFlush";
    case GlFunction::LookAt: return "gluLookAt";
    case GlFunction::Perspective: return "gluPerspective";
    case GlFunction::SolidCone: return "glutSolidCone";
    case GlFunction::SolidSphere: return "glutSolidSphere";
    case GlFunction::SwapBuffers: return "glutSwapBuffers";
    case GlFunction::Init: return "glutInit";
    case GlFunction::InitDisplayMode: return "glutInitDisplayMode";
    case GlFunction::InitWindowSize: return "glutInitWindowSize";
    case GlFunction::InitWindowPosition: return "glutInitWindowPosition";
    case GlFunction::CreateWindow: return "glutCreateWindow";
    case GlFunction::DisplayFunc: return "glutDisplayFunc";
    case GlFunction::MouseFunc: return "glutMouseFunc";
    case GlFunction::MotionFunc: return "glutMotionFunc";
    case GlFunction::KeyboardFunc: return "glutKeyboardFunc";
    case GlFunction::MainLoop: return "glutMainLoop";
  }
  // clang-format on
  return "?";
}

namespace gl_recorder {

// Resets the counters only. A reference obtained from call() earlier stays valid, but its contents
// change when the slot is recorded again.
void clear() {
  callCount = 0;
  droppedCount = 0;
}

std::size_t size() { return callCount; }

// The index must be below size().
const GlCall& call(std::size_t index) { return calls[index]; }

std::size_t dropped() { return droppedCount; }

const GlutRegistrations& registrations() { return glutState; }

std::string describe(std::size_t index) {
  const GlCall& c = calls[index];
  std::string text = glFunctionName(c.function);
  text += '(';
  for (int i = 0; i < c.argCount; ++i) {
    char number[40];
    // Nine significant digits tell any two floats apart, so 0.1f prints as 0.100000001, while
    // whole numbers stay short: glVertex3d(0, 0, -5).
    std::snprintf(number, sizeof number, "%.9g", c.args[i]);
    if (i > 0) text += ", ";
    text += number;
  }
  text += ')';
  return text;
}

}  // namespace gl_recorder

// The signatures are checked against the real headers: a mismatch here would
// otherwise become a silent C++ overload.
extern "C" {

// Braces forbid the narrowing from an integer type to double, hence the explicit cast; the float
// arguments elsewhere widen without one.
void glBegin(GLenum mode) { record(GlFunction::Begin, {double(mode)}); }
void glEnd() { record(GlFunction::End, {}); }
void glVertex3d(GLdouble x, GLdouble y, GLdouble z) { record(GlFunction::Vertex3d, {x, y, z}); }
void glColor3f(GLfloat r, GLfloat g, GLfloat b) { record(GlFunction::Color3f, {r, g, b}); }
void glLineWidth(GLfloat width) { record(GlFunction::LineWidth, {width}); }
void glPushMatrix() { record(GlFunction::PushMatrix, {}); }
void glPopMatrix() { record(GlFunction::PopMatrix, {}); }
void glTranslated(GLdouble x, GLdouble y, GLdouble z) { record(GlFunction::Translated, {x, y, z}); }
void glRotated(GLdouble angle, GLdouble x, GLdouble y, GLdouble z) {
  record(GlFunction::Rotated, {angle, x, y, z});
}
void glMatrixMode(GLenum mode) { record(GlFunction::MatrixMode, {double(mode)}); }
void glLoadIdentity() { record(GlFunction::LoadIdentity, {}); }
void glClear(GLbitfield mask) { record(GlFunction::Clear, {double(mask)}); }
void glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) {
  record(GlFunction::ClearColor, {r, g, b, a});
}
void glEnable(GLenum cap) { record(GlFunction::Enable, {double(cap)}); }
void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  record(GlFunction::Viewport, {double(x), double(y), double(width), double(height)});
}
void glFlush() { record(GlFunction::Flush, {}); }

void gluLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centerX, GLdouble centerY,
               GLdouble centerZ, GLdouble upX, GLdouble upY, GLdouble upZ) {
  record(GlFunction::LookAt, {eyeX, eyeY, eyeZ, centerX, centerY, centerZ, upX, upY, upZ});
}
void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
  record(GlFunction::Perspective, {fovy, aspect, zNear, zFar});
}

void glutSolidCone(double base, double height, GLint slices, GLint stacks) {
  record(GlFunction::SolidCone, {base, height, double(slices), double(stacks)});
}
void glutSolidSphere(double radius, GLint slices, GLint stacks) {
  record(GlFunction::SolidSphere, {radius, double(slices), double(stacks)});
}
void glutSwapBuffers() { record(GlFunction::SwapBuffers, {}); }
// Records the argument count alone and leaves argc and argv as they are, whereas the real glutInit
// removes the options it recognises.
void glutInit(int* argc, char** /*argv*/) { record(GlFunction::Init, {double(*argc)}); }
void glutInitDisplayMode(unsigned int mode) { record(GlFunction::InitDisplayMode, {double(mode)}); }
void glutInitWindowSize(int width, int height) {
  record(GlFunction::InitWindowSize, {double(width), double(height)});
}
void glutInitWindowPosition(int x, int y) {
  record(GlFunction::InitWindowPosition, {double(x), double(y)});
}
int glutCreateWindow(const char* title) {
  // Copies the title, cut to 127 characters and the terminator, so the caller's string need not
  // outlive the call.
  std::snprintf(glutState.title, sizeof glutState.title, "%s", title);
  record(GlFunction::CreateWindow, {});
  return 1;
}
void glutDisplayFunc(void (*callback)()) {
  // The latest registration replaces the earlier one. The recorded call carries no arguments;
  // tests fetch the pointer through registrations() and can invoke it themselves.
  glutState.display = callback;
  record(GlFunction::DisplayFunc, {});
}
void glutMouseFunc(void (*callback)(int, int, int, int)) {
  glutState.mouse = callback;
  record(GlFunction::MouseFunc, {});
}
void glutMotionFunc(void (*callback)(int, int)) {
  glutState.motion = callback;
  record(GlFunction::MotionFunc, {});
}
void glutKeyboardFunc(void (*callback)(unsigned char, int, int)) {
  glutState.keyboard = callback;
  record(GlFunction::KeyboardFunc, {});
}
// The real main loop never returns; the fake returns so start-up can be tested.
void glutMainLoop() { record(GlFunction::MainLoop, {}); }

}  // extern "C"
