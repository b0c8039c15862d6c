// The camera's matrices as GLU makes them, with no GL: gluLookAt's rotation
// and gluPerspective's projection, for whatever has to compute them itself
// (the page's GL emulation, the renderer's drawings, the screen lens of
// the frame's descriptions) rather than ask GL.
//
// Conventions: 4 x 4 matrices column-major as GL stores them, element (row,
// column) at column * 4 + row, acting on column vectors. The look-at
// rotation turns the eye's view onto -z with `up` along +y; gluLookAt
// follows it by a translation by -eye. Real is float where the result must
// be GLU's own single-precision one (GLU works in float), double where the
// caller keeps doubles; the differences eye to centre are taken in double
// either way and rounded to Real once.
#pragma once

#include <array>
#include <cmath>

template <typename Real>
using Matrix4 = std::array<Real, 16>;

namespace look_at_detail {

template <typename Real>
void normalise(Real v[3]) {
  const Real length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (length == Real(0)) return;
  for (int i = 0; i < 3; ++i) v[i] /= length;
}

template <typename Real>
void cross(const Real a[3], const Real b[3], Real out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace look_at_detail

// gluLookAt's matrix before its translation by -eye.
template <typename Real>
Matrix4<Real> lookAtRotation(const double eye[3], const double centre[3], const double up[3]) {
  using look_at_detail::cross;
  using look_at_detail::normalise;
  Real forward[3];
  Real upward[3];
  for (int i = 0; i < 3; ++i) {
    forward[i] = static_cast<Real>(centre[i] - eye[i]);
    upward[i] = static_cast<Real>(up[i]);
  }
  normalise(forward);
  Real side[3];
  cross(forward, upward, side);
  normalise(side);
  Real trueUp[3];
  cross(side, forward, trueUp);
  Matrix4<Real> m{};
  for (int c = 0; c < 3; ++c) {
    m[c * 4 + 0] = side[c];
    m[c * 4 + 1] = trueUp[c];
    m[c * 4 + 2] = -forward[c];
  }
  m[15] = Real(1);
  return m;
}

namespace look_at_detail {

// identity x b as GL's matrix code forms the product in float, each element
// its four products summed in order, so that a zero may lose its sign.
inline Matrix4<float> ontoIdentity(const Matrix4<float>& b) {
  Matrix4<float> p{};
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      float sum = (row == 0 ? 1.0f : 0.0f) * b[column * 4 + 0];
      for (int k = 1; k < 4; ++k) sum = sum + (row == k ? 1.0f : 0.0f) * b[column * 4 + k];
      p[column * 4 + row] = sum;
    }
  }
  return p;
}

}  // namespace look_at_detail

// The model-view matrix as GL holds it after glLoadIdentity and gluLookAt:
// GLU's float rotation multiplied onto the identity, then glTranslated by
// -eye, the offsets in float, as GL keeps its matrices.
inline Matrix4<float> glLookAtMatrix(const double eye[3], const double centre[3],
                                     const double up[3]) {
  Matrix4<float> m = look_at_detail::ontoIdentity(lookAtRotation<float>(eye, centre, up));
  const float x = static_cast<float>(-eye[0]);
  const float y = static_cast<float>(-eye[1]);
  const float z = static_cast<float>(-eye[2]);
  for (int row = 0; row < 4; ++row) {
    m[12 + row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
  }
  return m;
}

// The projection as GL holds it after glLoadIdentity and gluPerspective:
// GLU's matrix in double (its cotangent the cosine over the sine), each
// element stored in float and multiplied onto the identity.
inline Matrix4<float> glPerspectiveMatrix(double fovyDegrees, double aspect, double nearPlane,
                                          double farPlane) {
  const double radians = fovyDegrees / 2 * 3.14159265358979323846 / 180;
  const double cotangent = std::cos(radians) / std::sin(radians);
  const double depth = farPlane - nearPlane;
  Matrix4<float> m{};
  m[0] = static_cast<float>(cotangent / aspect);
  m[5] = static_cast<float>(cotangent);
  m[10] = static_cast<float>(-(farPlane + nearPlane) / depth);
  m[11] = -1.0f;
  m[14] = static_cast<float>(-2 * nearPlane * farPlane / depth);
  return look_at_detail::ontoIdentity(m);
}

// gluPerspective's matrix: the vertical field of view in degrees, the
// width over the height, the near and far planes' distances.
inline Matrix4<double> perspectiveMatrix(double fovyDegrees, double aspect, double nearPlane,
                                         double farPlane) {
  const double f = 1.0 / std::tan(fovyDegrees * 3.141592653589793 / 360.0);
  Matrix4<double> m{};
  m[0] = f / aspect;
  m[5] = f;
  m[10] = (farPlane + nearPlane) / (nearPlane - farPlane);
  m[11] = -1.0;
  m[14] = 2.0 * farPlane * nearPlane / (nearPlane - farPlane);
  return m;
}
