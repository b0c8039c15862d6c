// The real quadrivue binary in a private Xvfb, driven by real key presses and
// mouse drags: its whole console output, and what its window shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "viewer_fixture.h"
#include "x_session.h"

namespace {

const std::string kStartEye = "-1.6    5     2";

const std::string kMissingFileEcho =
    "Start Read Special Files \n"
    "PROBLEM WITH AFFINE FILE!!! tovTrans1A.txt\n";

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::stringstream in(text);
  std::string line;
  while (std::getline(in, line)) result.push_back(line);
  return result;
}

// --- where the start camera puts a point ----------------------------------

struct Vec3 {
  double x, y, z;
};

Vec3 sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec3 normalized(Vec3 a) {
  const double n = std::sqrt(dot(a, a));
  return {a.x / n, a.y / n, a.z / n};
}

// The window position (x right, y down, pixel centres at +0.5) of a world
// point under gluLookAt(eye, target, up) and gluPerspective(50, 800/600 as a
// float, ...) with the 800 x 600 viewport.
struct PixelPosition {
  double x, y;
};

PixelPosition project(Vec3 point, Vec3 eye = {-1.6f, 5.0f, 2.0f}, Vec3 target = {0, 0, 0}) {
  const Vec3 up = {0, 1, 0};
  const Vec3 f = normalized(sub(target, eye));
  const Vec3 s = normalized(cross(f, up));
  const Vec3 u = cross(s, f);
  const Vec3 d = sub(point, eye);
  const double xe = dot(s, d);
  const double ye = dot(u, d);
  const double depth = dot(f, d);  // -z in eye coordinates
  const double cotangent = 1.0 / std::tan(25.0 * M_PI / 180.0);
  const double aspect = static_cast<double>(800.0f / 600.0f);
  const double xn = cotangent / aspect * xe / depth;
  const double yn = cotangent * ye / depth;
  return {(xn + 1.0) / 2.0 * kWidth, kHeight - (yn + 1.0) / 2.0 * kHeight};
}

using Rgb = RgbImage::Pixel;
constexpr Rgb kWhite = {255, 255, 255};
constexpr Rgb kBlack = {0, 0, 0};
constexpr Rgb kRed = {255, 0, 0};
constexpr Rgb kGreen = {0, 255, 0};
constexpr Rgb kBlue = {0, 0, 255};
constexpr Rgb kMagenta = {255, 0, 255};

bool same(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

int countColour(const RgbImage& image, Rgb colour) {
  int n = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) n += same(image.at(x, y), colour) ? 1 : 0;
  }
  return n;
}

// Whether `colour` appears within `radius` pixels of the position.
bool colourNear(const RgbImage& image, PixelPosition p, Rgb colour, int radius = 3) {
  const int cx = static_cast<int>(std::floor(p.x));
  const int cy = static_cast<int>(std::floor(p.y));
  for (int y = cy - radius; y <= cy + radius; ++y) {
    for (int x = cx - radius; x <= cx + radius; ++x) {
      if (x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
      if (same(image.at(x, y), colour)) return true;
    }
  }
  return false;
}

// --- without a collection file ---------------------------------------------

TEST_F(ViewerTest, WithoutCollectionFileTheFirstFrameFollowsTheReadersFailure) {
  start("");
  expectStart(kMissingFileEcho, frame("2 , 0 , 0 , 1", "-6 , 0 , 0", kStartEye, "0", 1));
}

TEST_F(ViewerTest, StartWindowShowsWhiteBackgroundMeridianAxesAndQAxisLine) {
  start("");
  RgbImage image;
  shoot(image);

  for (PixelPosition corner : {PixelPosition{0, 0},
                               {kWidth - 1.0, 0},
                               {0, kHeight - 1.0},
                               {kWidth - 1.0, kHeight - 1.0}}) {
    EXPECT_TRUE(same(image.at(static_cast<int>(corner.x), static_cast<int>(corner.y)), kWhite));
  }
  EXPECT_GT(countColour(image, kWhite), kWidth * kHeight / 2);
  // Only the six pure colours appear: no lighting, no blending.
  EXPECT_EQ(countColour(image, kWhite) + countColour(image, kBlack) + countColour(image, kRed) +
                countColour(image, kGreen) + countColour(image, kBlue) +
                countColour(image, kMagenta),
            kWidth * kHeight);
  EXPECT_GT(countColour(image, kBlack), 2000);

  // The axes halfway along, each in its colour; the cones at their ends.
  EXPECT_TRUE(colourNear(image, project({1, 0, 0}), kRed));
  EXPECT_TRUE(colourNear(image, project({0, 1.3, 0}), kGreen));
  EXPECT_TRUE(colourNear(image, project({0, 0, 1.5}), kBlue));
  EXPECT_TRUE(colourNear(image, project({2.2, 0, 0}), kRed));
  EXPECT_TRUE(colourNear(image, project({0, 0, 2.2}), kBlue));
  // The q axis lands on (-6, 0, 0): its line runs from the origin along -x,
  // and the ball lies outside the window.
  EXPECT_TRUE(colourNear(image, project({-1.2, 0, 0}), kMagenta));
  const PixelPosition ball = project({-6, 0, 0});
  EXPECT_TRUE(ball.x < 0 || ball.x >= kWidth || ball.y < 0 || ball.y >= kHeight);
  // A meridian vertex: (alpha, beta, gamma) = (90, 15, 90) degrees is
  // (0, sin 15, 0, cos 15), projected along (2, 0, 0, 1).
  const double b = 15.0 * M_PI / 180.0;
  EXPECT_TRUE(colourNear(image, project({-2.0 * std::cos(b), std::sin(b), 0}), kBlack));
}

TEST_F(ViewerTest, AxesKeyRemovesAxesOverlayAndStatusLines) {
  start("");
  pressAndWait({"c"}, 1);
  RgbImage image;
  shoot(image);
  EXPECT_EQ(countColour(image, kRed), 0);
  EXPECT_EQ(countColour(image, kGreen), 0);
  EXPECT_EQ(countColour(image, kBlue), 0);
  EXPECT_EQ(countColour(image, kMagenta), 0);
  EXPECT_GT(countColour(image, kBlack), 2000);

  // The meridian off as well: only the grid, then nothing at all.
  pressAndWait({"v", "x"}, 2);
  shoot(image);
  // The grid's grey: 0.1 of 255 is 25.5, stored as 26.
  const int grid = countColour(image, {26, 26, 26});
  EXPECT_GT(grid, 1000);
  EXPECT_EQ(countColour(image, kWhite) + grid, kWidth * kHeight);
  pressAndWait({"X"}, 1);
  shoot(image);
  EXPECT_EQ(countColour(image, kWhite), kWidth * kHeight);

  // 'c', then 'v', 'x' and 'X', and the repeat before each of the three
  // screenshots: seven frames without the status lines.
  std::string expected;
  for (int i = 0; i < 7; ++i) expected += frame("", "", "", "", 1);
  EXPECT_EQ(report(), expected);
}

// Arrow keys reach no callback; Escape and other keys without an action
// each draw a full frame and the program goes on.
TEST_F(ViewerTest, KeysWithoutActionDrawAFrameAndArrowsNone) {
  start("");
  pressAndWait({"Left", "F1", "Escape", "Up", "z"}, 2);
  ASSERT_TRUE(session_.programRunning());
  const std::string still = frame("2 , 0 , 0 , 1", "-6 , 0 , 0", kStartEye, "0", 1);
  EXPECT_EQ(report(), still + still);
}

// --- with a collection file --------------------------------------------------

// A stepped translation along q and a stepped rotation in the x-q plane, so
// that the global step keys move the figure.
constexpr const char* kSteppedCollection =
    "2 0 0 1\n"
    "2\n"
    "5 1 0 0 0 0.5\n"
    "6 15 0 0 1 0 0 0\n";

const std::string kSteppedEcho =
    "Start Read Special Files \n"
    "File Affine Collection tovTrans1A.txt read successfull!\n"
    "Projection Vector (x,y,z,q) 2 0 0 1\n"
    "Number Affine  2\n"
    "----- Affine#1 Type 5 Parameters: 1 0 0 0 0.5\n"
    "----- Affine#2 Type 6 Parameters: 15 0 0 1 0 0 0\n"
    "Finish Read Special Files \n"
    "===========================\n";

TEST_F(ViewerTest, KeysAndDragsGiveOneFrameEachWithTheExpectedReport) {
  start(kSteppedCollection);

  // q + 0.1, the step up twice and down once, the meridian up and down.
  pressAndWait({"r", "greater", "period", "comma", "o", "L"}, 6);
  // Middle drag: 25 pixels left (two tenths), 9 (none), 10 (one tenth).
  dragAndWait(kMiddle, {{400, 300}, {375, 300}, {366, 300}, {356, 300}});
  // Right drag 10 pixels up: ten percent nearer the (panned) target.
  dragAndWait(kRight, {{400, 300}, {400, 290}});

  // 1.1f: -3 * 2 / 1.1 cut to two decimals. The eye x after the pans is
  // -1.6f + 0.2f + 0.1f, cut toward zero: -1.29; the zoom takes it a tenth of
  // the way to the target x 0.3: -1.13, y 4.5, z 1.8f cut to 1.79.
  const std::string v = "2 , 0 , 0 , 1.1";
  const std::string p = "-5.45 , 0 , 0";
  expectStart(kSteppedEcho, frame("2 , 0 , 0 , 1", "-6 , 0 , 0", kStartEye, "0", 1));
  EXPECT_EQ(report(), frame(v, p, kStartEye, "0", 1) + frame(v, p, kStartEye, "1", 1) +
                          frame(v, p, kStartEye, "2", 1) + frame(v, p, kStartEye, "1", 1) +
                          frame(v, p, kStartEye, "1", 2) + frame(v, p, kStartEye, "1", 1) +
                          frame(v, p, "-1.39    5     2", "1", 1) +
                          frame(v, p, "-1.39    5     2", "1", 1) +
                          frame(v, p, "-1.29    5     2", "1", 1) +
                          frame(v, p, "-1.13    4.5     1.79", "1", 1));
}

// A left drag orbits about the target: the eye goes onto the sphere that the
// start angles give, turned by the pointer differences over 200.
TEST_F(ViewerTest, LeftDragOrbitsTheEye) {
  start(kSteppedCollection);
  // 20 pixels right and 10 up: dYaw = -20, dPitch = 10.
  dragAndWait(kLeft, {{400, 300}, {420, 290}});

  const double r = std::sqrt(1.6 * 1.6 + 25.0 + 4.0);
  const double yaw = -2.2 - 20.0 / 200.0;
  const double pitch = -1.1 + 10.0 / 200.0;
  const double eye[3] = {r * std::cos(pitch) * std::cos(yaw), -r * std::sin(pitch),
                         -r * std::cos(pitch) * std::sin(yaw)};

  const std::vector<std::string> out = lines(report());
  ASSERT_EQ(out.size(), 8u);
  const std::string eyeLine = out[out.size() - 5];
  double shown[3];
  ASSERT_EQ(std::sscanf(eyeLine.c_str(), "Eye (x,y,z)  %lf    %lf     %lf", &shown[0], &shown[1],
                        &shown[2]),
            3)
      << eyeLine;
  // Shown cut toward zero to two decimals.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(shown[i], eye[i], 0.0101) << eyeLine;
  EXPECT_EQ(out[0], kStartLine);
  EXPECT_EQ(out[4], "GLOBAL STEP 0");
}

// A projection vector that brings the q axis's ball into view: the ball's
// pixels centre on the projection of P = -3 (x, y, z) / q = (-1.2, 0, 1.2).
TEST_F(ViewerTest, TheBallSitsWhereTheCameraAndThePerspectivePutIt) {
  start("0.4 0 -0.4 1\n0\n");
  ASSERT_NE(startReport().find("\nQ 3D Projection (x,y,z) (-1.2 , 0 , 1.2)\n"), std::string::npos)
      << startReport();
  RgbImage image;
  shoot(image);

  // The ball's inside: magenta pixels whose whole 5 x 5 neighbourhood is
  // magenta, which the one-pixel q-axis line never gives.
  double sumX = 0;
  double sumY = 0;
  int inside = 0;
  for (int y = 2; y < kHeight - 2; ++y) {
    for (int x = 2; x < kWidth - 2; ++x) {
      bool full = true;
      for (int dy = -2; dy <= 2 && full; ++dy) {
        for (int dx = -2; dx <= 2 && full; ++dx) full = same(image.at(x + dx, y + dy), kMagenta);
      }
      if (!full) continue;
      sumX += x + 0.5;
      sumY += y + 0.5;
      ++inside;
    }
  }
  ASSERT_GT(inside, 50);
  const PixelPosition expected = project({-3.0 * 0.4f, 0, 3.0 * 0.4f});
  EXPECT_NEAR(sumX / inside, expected.x, 1.5);
  EXPECT_NEAR(sumY / inside, expected.y, 1.5);
  EXPECT_TRUE(colourNear(image, project({-0.6, 0, 0.6}), kMagenta));
}

}  // namespace
