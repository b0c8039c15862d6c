// Emscripten's emulation draws a block, or an array from client memory,
// with about a dozen WebGL calls: a buffer of its ring, its program bound
// and unbound, each attribute enabled and disabled again. The viewer draws
// only vertices with a colour each, unlit and untextured, so one program of
// the page's own stays bound, with one buffer and its two attributes set up
// once: a draw is the upload, the matrices where they changed, and the draw
// (and for kept vertices, the switch to their buffer and back).
// The matrices are still the emulation's (its matrix stack serves glRotated,
// glPushMatrix and the rest); the shaders compute what its own do for such
// vertices.
#include "web/platform/coloured_draw.h"

#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace {

static_assert(sizeof(ColouredVertex) == 28 && offsetof(ColouredVertex, colour) == 12,
              "the program's attributes are set up for this layout");

// What the emulation's own shaders do for vertices with a colour each, with
// no lighting, fog, texture or clip plane.
constexpr char kVertexShader[] = R"(attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 u_modelView;
uniform mat4 u_projection;
varying vec4 v_color;
void main() {
  gl_Position = u_projection * (u_modelView * a_position);
  v_color = a_color;
}
)";
constexpr char kFragmentShader[] = R"(precision mediump float;
varying vec4 v_color;
void main() { gl_FragColor = v_color; }
)";

// Plain ES5 in these: the toolchain's JavaScript optimiser reads no later
// syntax. What they keep is the module's own (each start's instance has
// its own context). Attributes 0 and 1 are laid out as ColouredVertex.
EM_JS(void, makeColouredProgram, (const char* vertexShader, const char* fragmentShader), {
  var gl = GLctx;
  function shader(type, source) {
    var s = gl.createShader(type);
    gl.shaderSource(s, UTF8ToString(source));
    gl.compileShader(s);
    return s;
  }
  function use(buffer) {
    gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
    gl.vertexAttribPointer(0, 3, gl.FLOAT, false, 28, 0);
    gl.vertexAttribPointer(1, 4, gl.FLOAT, false, 28, 12);
  }
  var program = gl.createProgram();
  gl.attachShader(program, shader(gl.VERTEX_SHADER, vertexShader));
  gl.attachShader(program, shader(gl.FRAGMENT_SHADER, fragmentShader));
  gl.bindAttribLocation(program, 0, "a_position");
  gl.bindAttribLocation(program, 1, "a_color");
  gl.linkProgram(program);
  gl.useProgram(program);
  gl.enableVertexAttribArray(0);
  gl.enableVertexAttribArray(1);
  var stream = gl.createBuffer();
  use(stream);
  Module["quadrivueColoured"] = {
    modelView : gl.getUniformLocation(program, "u_modelView"),
    projection : gl.getUniformLocation(program, "u_projection"),
    stream : stream,
    size : 0,
    kept : [],
    use : use
  };
});

EM_JS(void, setColouredMatrices, (const GLfloat* modelView, const GLfloat* projection), {
  var gl = GLctx;
  var state = Module["quadrivueColoured"];
  gl.uniformMatrix4fv(state.modelView, false,
                      HEAPF32.subarray(modelView >> 2, (modelView >> 2) + 16));
  gl.uniformMatrix4fv(state.projection, false,
                      HEAPF32.subarray(projection >> 2, (projection >> 2) + 16));
});

EM_JS(void, drawColouredBytes, (GLenum mode, const void* bytes, int byteCount, int count), {
  var gl = GLctx;
  var state = Module["quadrivueColoured"];
  var data = HEAPU8.subarray(bytes, bytes + byteCount);
  if (byteCount > state.size) {
    // Grown to the largest block so far, and then written into in place.
    gl.bufferData(gl.ARRAY_BUFFER, data, gl.DYNAMIC_DRAW);
    state.size = byteCount;
  } else {
    gl.bufferSubData(gl.ARRAY_BUFFER, 0, data);
  }
  gl.drawArrays(mode, 0, count);
});

// The kept vertices' buffer: its number.
EM_JS(int, keepColouredBytes, (const void* bytes, int byteCount), {
  var gl = GLctx;
  var state = Module["quadrivueColoured"];
  var buffer = gl.createBuffer();
  gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
  gl.bufferData(gl.ARRAY_BUFFER, HEAPU8.subarray(bytes, bytes + byteCount), gl.STATIC_DRAW);
  gl.bindBuffer(gl.ARRAY_BUFFER, state.stream);
  state.kept.push(buffer);
  return state.kept.length - 1;
});

EM_JS(void, drawKeptBuffer, (GLenum mode, int buffer, int count), {
  var state = Module["quadrivueColoured"];
  state.use(state.kept[buffer]);
  GLctx.drawArrays(mode, 0, count);
  state.use(state.stream);
});

struct Matrices {
  GLfloat modelView[16];
  GLfloat projection[16];
};

bool sameMatrices(const Matrices& a, const Matrices& b) {
  return std::equal(std::begin(a.modelView), std::end(a.modelView), std::begin(b.modelView)) &&
         std::equal(std::begin(a.projection), std::end(a.projection), std::begin(b.projection));
}

// The program made at the first draw, and the current matrices in its
// uniforms.
void prepareDraw() {
  static bool made = false;
  static Matrices sent;
  Matrices now;
  glGetFloatv(GL_MODELVIEW_MATRIX, now.modelView);
  glGetFloatv(GL_PROJECTION_MATRIX, now.projection);
  if (!made) makeColouredProgram(kVertexShader, kFragmentShader);
  if (!made || !sameMatrices(now, sent)) {
    setColouredMatrices(now.modelView, now.projection);
    sent = now;
  }
  made = true;
}

int byteCount(std::size_t count) { return static_cast<int>(count * sizeof(ColouredVertex)); }

}  // namespace

void drawColoured(GLenum mode, const ColouredVertex* vertices, std::size_t count) {
  prepareDraw();
  drawColouredBytes(mode, vertices, byteCount(count), static_cast<int>(count));
}

void drawColoured(GLenum mode, KeptColouredVertices& kept) {
  if (kept.vertices.empty()) return;
  prepareDraw();
  if (kept.buffer < 0) {
    kept.buffer = keepColouredBytes(kept.vertices.data(), byteCount(kept.vertices.size()));
  }
  drawKeptBuffer(mode, kept.buffer, static_cast<int>(kept.vertices.size()));
}
