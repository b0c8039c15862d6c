/*
 * Replays a frame scene as immediate-mode GL calls. emitFrameScene loads the camera, then
 * emitSceneSteps walks the steps in order, looking up line blocks and solids by the step's index.
 * Order matters, since a colour or line width stays current until a later step changes it.
 */
#include "render/frame_emitter.h"

#include <GL/glut.h>

namespace {

GLenum glPrimitive(LinePrimitive primitive) {
  return primitive == LinePrimitive::kLines ? GL_LINES : GL_LINE_STRIP;
}

void colour(const SceneColour& c) { glColor3f(c.r, c.g, c.b); }

// glBegin unless the block continues the one before, glEnd unless the next
// step continues this one.
void emitBlock(const FrameScene& scene, std::size_t stepIndex) {
  const LineBlock& block = scene.blocks[scene.steps[stepIndex].index];
  if (!block.continuesPrevious) glBegin(glPrimitive(block.primitive));
  if (block.setsColour) colour(block.colour);
  const SceneVertex* v = scene.blockVertices(block);
  for (int k = 0; k < block.vertexCount; ++k) glVertex3d(v[k].x, v[k].y, v[k].z);
  // With blocks A and B in neighbouring steps and B continuing A, A leaves out glEnd and B leaves
  // out glBegin, so both form one primitive. The look-ahead reads the whole step list, not the
  // caller's range, so a range must not end between two joined blocks.
  const std::size_t next = stepIndex + 1;
  const bool continued = next < scene.steps.size() &&
                         scene.steps[next].kind == SceneStepKind::kLines &&
                         scene.blocks[scene.steps[next].index].continuesPrevious;
  if (!continued) glEnd();
}

// The rotation is issued after the translation, so the solid turns about its own origin and is
// then moved. The push and pop keep both from reaching later steps.
void emitSolid(const SceneSolid& solid) {
  glPushMatrix();
  glTranslated(solid.translation.x, solid.translation.y, solid.translation.z);
  if (solid.rotated) {
    glRotated(solid.rotation.angle, solid.rotation.x, solid.rotation.y, solid.rotation.z);
  }
  if (solid.shape == SolidShape::kCone) {
    glutSolidCone(solid.radius, solid.height, solid.slices, solid.stacks);
  } else {
    glutSolidSphere(solid.radius, solid.slices, solid.stacks);
  }
  glPopMatrix();
}

}  // namespace

void emitSceneSteps(const FrameScene& scene, std::size_t first, std::size_t last) {
  for (std::size_t i = first; i < last; ++i) {
    const SceneStep& step = scene.steps[i];
    switch (step.kind) {
      case SceneStepKind::kColour:
        colour(step.colour);
        break;
      case SceneStepKind::kLineWidth:
        glLineWidth(step.width);
        break;
      case SceneStepKind::kLines:
        emitBlock(scene, i);
        break;
      case SceneStepKind::kSolid:
        emitSolid(scene.solids[step.index]);
        break;
      case SceneStepKind::kStatusLines:
        break;
    }
  }
}

void emitViewingTransform(const SceneCamera& camera) {
  glMatrixMode(GL_MODELVIEW);
  // gluLookAt multiplies the current matrix, so without this reset each view would pile onto the
  // last.
  glLoadIdentity();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gluLookAt(camera.eye.x, camera.eye.y, camera.eye.z, camera.target.x, camera.target.y,
            camera.target.z, camera.up.x, camera.up.y, camera.up.z);
}

void emitFrameScene(const FrameScene& scene) {
  emitViewingTransform(scene.camera);
  emitSceneSteps(scene, 0, scene.steps.size());
}
