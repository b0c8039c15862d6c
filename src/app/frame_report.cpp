/*
 * Writes the frame's console text in three parts, start, status lines and end, so that drawing
 * calls can run between them; writeFrameReport writes the same parts in one go. The values come
 * from the scene passed in, not from the viewer's globals.
 */
#include "app/frame_report.h"

#include "app/shared_facts.h"
#include "geom/console_format.h"
#include "geom/numeric.h"

namespace {

// Digits past the second are cut, not rounded: 1.239 shows as 1.23.
constexpr int kShownDecimals = 2;

// truncateTo leaves a value it cannot cut (not finite, or too large for its
// int) as it is, so such values are printed whole.
void writeCut(std::FILE* console, float value) {
  writeFloat(console, truncateTo(value, kShownDecimals));
}

// "(a , b , c)": the cut values between parentheses, the line ended.
void writeCutTuple(std::FILE* console, const float* values, int count) {
  writeText(console, "(");
  for (int i = 0; i < count; ++i) {
    if (i > 0) writeText(console, " , ");
    writeCut(console, values[i]);
  }
  writeLine(console, ")");
}

}  // namespace

void writeFrameStart(std::FILE* console) { writeLine(console, "           Start Draw           "); }

void writeStatusLines(std::FILE* console, const SceneStatus& status) {
  const Point4& v = status.projectionVector;
  const Point3& p = status.qImage;
  const Point3& eye = status.eye;

  writeText(console, "Projection Vector (x,y,z,q) ");
  // Copied into an array because writeCutTuple indexes its values; the count passed must match the
  // array's length.
  const float vector[] = {v.x, v.y, v.z, v.q};
  writeCutTuple(console, vector, 4);

  writeText(console, "Q 3D Projection (x,y,z) ");
  const float image[] = {p.x, p.y, p.z};
  writeCutTuple(console, image, 3);

  writeText(console, "Eye (x,y,z)  ");
  // Written piece by piece because the gaps differ, four spaces and then five, with no
  // parentheses.
  writeCut(console, eye.x);
  writeText(console, "    ");
  writeCut(console, eye.y);
  writeText(console, "     ");
  writeCut(console, eye.z);
  endLine(console);

  writeText(console, "GLOBAL STEP ");
  // Not cut like the values above: a step of 0.005 would be cut to 0.
  writeFloat(console, status.globalStep);
  endLine(console);
}

void writeFrameEnd(std::FILE* console, const FrameScene& scene) {
  writeText(console, "Gipermeridian #");
  writeInt(console, scene.meridianIndex);
  writeText(console, " of ");
  writeInt(console, scene.angleStep);
  endLine(console);
  writeLine(console, "-----------End Draw-----------");
  writeLine(console, kFrameRuleLine);
}

void writeFrameReport(std::FILE* console, const FrameScene& scene) {
  writeFrameStart(console);
  if (scene.hasStatus) writeStatusLines(console, scene.status);
  writeFrameEnd(console, scene);
}
