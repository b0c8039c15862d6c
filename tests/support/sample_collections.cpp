#include "sample_collections.h"

#include "affine/affine_type.h"
#include "geom/angle.h"

namespace {

void setRotation(AffineCollection& c, int slot, AffineType type, float degrees, float m12,
                 float m13, float m14, float m23, float m24, float m34) {
  c.setRecord(slot, static_cast<int>(type), degreesToRadians(degrees), m12, m13, m14, m23, m24,
              m34);
}

// The five-parameter records carry 1.0 in their unused sixth and seventh
// slots, as the reader leaves them.
void setFive(AffineCollection& c, int slot, AffineType type, float p1, float p2, float p3, float p4,
             float p5) {
  c.setRecord(slot, static_cast<int>(type), p1, p2, p3, p4, p5, 1.0f, 1.0f);
}

// The degrees a rotation record was built from: the reader echoes and the
// file holds degrees, the slot radians.
float rot90Degrees(int slot) { return static_cast<float>(1 + slot % 7); }

}  // namespace

AffineCollection emptyCollection() {
  AffineCollection c;
  c.clear();
  return c;
}

AffineCollection exampleCollection() {
  AffineCollection c = emptyCollection();
  c.count = 3;
  setFive(c, 0, AffineType::Scale, 2.0f, 1.0f, 1.0f, 1.0f, 1.0f);
  setRotation(c, 1, AffineType::Rotate, 30.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  setFive(c, 2, AffineType::SteppedTranslate, 1.0f, 0.0f, 0.0f, 0.0f, 0.5f);
  return c;
}

AffineCollection rot90Collection() {
  AffineCollection c = emptyCollection();
  c.count = AffineCollection::kCapacity;
  for (int i = 0; i < c.count; ++i) {
    setRotation(c, i, AffineType::SteppedRotate, rot90Degrees(i), 1.0f, -0.5f, 0.25f, 0.75f, -1.0f,
                0.5f);
  }
  return c;
}

AffineCollection mixed90Collection() {
  AffineCollection c = emptyCollection();
  c.count = AffineCollection::kCapacity;
  for (int i = 0; i < c.count; ++i) {
    // Slot-dependent values, so that no two neighbouring slots are alike and
    // nothing cancels. The stepped scalings have a factor near step + 1: no
    // step of the tests collapses the figure to a point, and even at 7.5
    // (a size of about 1e14) it stays far from the float range.
    const float v = 0.01f * static_cast<float>(i % 11);
    switch (i % 6) {
      case 0:
        setFive(c, i, AffineType::Scale, 1.0f + v, 1.0f, 0.98f, 1.02f, 1.0f - v);
        break;
      case 1:
        setFive(c, i, AffineType::Translate, 0.5f, v, -0.03f, 0.02f, 0.05f - v);
        break;
      case 2:
        setRotation(c, i, AffineType::Rotate, 3.0f + static_cast<float>(i % 5), 1.0f, 0.0f, -0.5f,
                    0.25f, 0.0f, 1.5f);
        break;
      case 3:
        setFive(c, i, AffineType::SteppedScale, 0.97f - 0.1f * static_cast<float>(i % 2), 1.0f,
                1.01f, 0.99f, 1.0f + 0.1f * v);
        break;
      case 4:
        setFive(c, i, AffineType::SteppedTranslate, 0.01f, 1.0f, -v, 0.5f, -1.0f);
        break;
      default:
        setRotation(c, i, AffineType::SteppedRotate, 1.0f + v, -1.0f, 0.5f, 0.25f, -0.75f, 1.0f,
                    0.3f);
        break;
    }
  }
  return c;
}

void writeRot90CollectionFile(std::FILE* out) {
  const AffineCollection c = rot90Collection();
  std::fprintf(out, "2 0 0 1\n%d\n", c.count);
  for (int i = 0; i < c.count; ++i) {
    const float* p = c.records[i].params;
    std::fprintf(out, "%d %.9g %.9g %.9g %.9g %.9g %.9g %.9g\n", c.records[i].type, rot90Degrees(i),
                 p[1], p[2], p[3], p[4], p[5], p[6]);
  }
}
