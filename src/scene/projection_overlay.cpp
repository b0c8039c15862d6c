#include "scene/projection_overlay.h"

#include "geom/projection.h"
#include "geom/segment4.h"

namespace {

constexpr SceneColour kRed{1.0f, 0.0f, 0.0f};
constexpr SceneColour kGreen{0.0f, 1.0f, 0.0f};
constexpr SceneColour kBlue{0.0f, 0.0f, 1.0f};
constexpr SceneColour kMagenta{1.0f, 0.0f, 1.0f};

void vertex(FrameScene& scene, float x, float y, float z) { scene.addVertex(x, y, z); }

// The image of the q axis: its start, the origin of four-space, projects to
// the origin under every projection vector, so it is not projected.
void addAxisImage(FrameScene& scene, const Point3& p) {
  scene.beginBlock(SceneLayer::kOverlay, LinePrimitive::kLines);
  vertex(scene, 0.0f, 0.0f, 0.0f);
  vertex(scene, p.x, p.y, p.z);
}

// Per coordinate of P: from its foot on the axis to P, then back to the
// origin; one GL block whose colour changes before each coordinate.
void addRays(FrameScene& scene, const Point3& p) {
  scene.beginBlock(SceneLayer::kOverlay, LinePrimitive::kLines);
  scene.setColourInBlock(kRed);
  vertex(scene, p.x, 0.0f, 0.0f);
  vertex(scene, p.x, p.y, p.z);
  vertex(scene, p.x, 0.0f, 0.0f);
  vertex(scene, 0.0f, 0.0f, 0.0f);
  scene.setColourInBlock(kGreen);
  vertex(scene, 0.0f, p.y, 0.0f);
  vertex(scene, p.x, p.y, p.z);
  vertex(scene, 0.0f, p.y, 0.0f);
  vertex(scene, 0.0f, 0.0f, 0.0f);
  scene.setColourInBlock(kBlue);
  vertex(scene, 0.0f, 0.0f, p.z);
  vertex(scene, p.x, p.y, p.z);
  vertex(scene, 0.0f, 0.0f, p.z);
  vertex(scene, 0.0f, 0.0f, 0.0f);
}

}  // namespace

SceneSolid overlayBall(Point3 centre) {
  SceneSolid ball;
  ball.layer = SceneLayer::kOverlay;
  ball.shape = SolidShape::kSphere;
  ball.translation = {centre.x, centre.y, centre.z};
  ball.radius = kOverlayBallRadius;
  ball.slices = kOverlayBallSlices;
  ball.stacks = kOverlayBallStacks;
  return ball;
}

void addProjectionOverlay(FrameScene& scene, float length, Point4 projectionVector, int showRays,
                          float globalStep, Point3 eye) {
  Segment4 qAxis;
  qAxis.set(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, length);
  scene.setColour(SceneLayer::kOverlay, kMagenta);
  const Point3 image = projectTo3D(qAxis.end, projectionVector);
  if (isFinite(image)) {
    scene.addSolid(overlayBall(image));
    addAxisImage(scene, image);
    if (showRays == 1) {
      addRays(scene, image);
    }
  }
  scene.hasStatus = true;
  scene.status.projectionVector = projectionVector;
  scene.status.qImage = image;
  scene.status.eye = eye;
  scene.status.globalStep = globalStep;
  scene.markStatusLines();
}
