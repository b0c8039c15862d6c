// OrbitCamera: the viewer's one camera, an eye looking at a target with a
// fixed up direction, moved by orbit, pan and zoom; it also carries the two
// switches of the scene guides.
//
// Conventions: world units; yaw and pitch in radians, a negative pitch puts
// the eye above the target; eye - target = r (cos pitch cos yaw, -sin pitch,
// -cos pitch sin yaw). The math is plain float/double arithmetic with no GL.
#pragma once

#include "geom/point3.h"

class OrbitCamera {
 public:
  Point3 eye;
  Point3 target;
  Point3 up;
  int showGrid = 0;
  int showAxes = 1;

  // Every start value: eye (-1.6, 5, 2), target 0, up +y, grid off, axes on,
  // yaw -2.2, pitch -1.1.
  void initialize();

  // |eye - target|: float differences and partial sums, the root in double.
  float distance() const;

  // Pointer differences in pixels; 200 pixels turn one radian.
  void orbit(float dYaw, float dPitch);
  // Tenths of a world unit along the world axes, eye and target together.
  void pan(int dx, int dy, int dz);
  // Zoom keeps the distance strictly inside these.
  static constexpr double kNearestDistance = 1.0;
  static constexpr double kFarthestDistance = 550.0;

  // Moves the eye `percent` of the way to the target while the distance
  // stays strictly between kNearestDistance and kFarthestDistance (1 and
  // 550); otherwise nothing changes.
  void zoom(int percent);

  float yaw() const { return yaw_; }
  float pitch() const { return pitch_; }

 private:
  float yaw_ = 0.0f;
  float pitch_ = 0.0f;
};
