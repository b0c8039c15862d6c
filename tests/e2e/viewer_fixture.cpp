/*
 * Runs the viewer under a private X server and steps it one batch of input at a time. start()
 * launches it, settles the start frames and stores everything printed so far in startReport_.
 * After that, pressAndWait() and dragAndWait() raise frames_ by the frames their input should
 * cause and wait until the closing rule has been printed that many times, so start() has to run
 * before them. report() then returns only the text written after startReport_.
 */
#include "viewer_fixture.h"

std::string frame(const std::string& vector, const std::string& projected, const std::string& eye,
                  const std::string& step, int meridian) {
  std::string text = std::string(kStartLine) + "\n";
  if (!vector.empty()) {
    text += "Projection Vector (x,y,z,q) (" + vector + ")\n";
    text += "Q 3D Projection (x,y,z) (" + projected + ")\n";
    text += "Eye (x,y,z)  " + eye + "\n";
    text += "GLOBAL STEP " + step + "\n";
  }
  text += "Gipermeridian #" + std::to_string(meridian) + " of 15\n";
  text += "-----------End Draw-----------\n";
  // The rule closes the frame, and it is the line the waits count, so a counted frame has been
  // reported in full.
  text += std::string(kRule) + "\n";
  return text;
}

void ViewerTest::start(const std::string& collection) {
  const std::string missing = XSession::missingTools();
  ASSERT_EQ(missing, "") << missing;
  if (!collection.empty()) {
    ASSERT_TRUE(dir_.write("tovTrans1A.txt", collection));
  }
  ASSERT_TRUE(session_.startServer()) << session_.lastError();
  ASSERT_TRUE(session_.launch(QUADRIVUE_BINARY, {}, dir_.path(), dir_.path() + "/stdout.txt"))
      << session_.lastError();
  ASSERT_TRUE(session_.waitForLine(kRule, 1)) << session_.lastError();
  ASSERT_TRUE(session_.findWindow(kTitle)) << session_.lastError();
  ASSERT_TRUE(session_.focusWindow()) << session_.lastError();

  ASSERT_TRUE(session_.keys({"o"})) << session_.lastError();
  ASSERT_TRUE(session_.waitForLine("Gipermeridian #2 of 15", 1)) << session_.lastError();
  // The 'o' frame has begun: every start frame is counted.
  const int begun = session_.countLine(kStartLine);
  // One of the begun frames belongs to 'o' itself: with 3 start lines seen, 2 were start frames.
  startFrames_ = begun - 1;
  ASSERT_TRUE(session_.waitForLine(kRule, begun)) << session_.lastError();
  frames_ = begun;
  pressAndWait({"l"}, 1);
  startReport_ = session_.output();
}

// With startFrames_ at 2 the expected meridians after the echo are #1, #1, #2 (from 'o') and #1
// again (from 'l').
void ViewerTest::expectStart(const std::string& echo, const std::string& startFrame) {
  EXPECT_GE(startFrames_, 1);
  std::string expected = echo;
  for (int i = 0; i < startFrames_; ++i) expected += startFrame;
  std::string next = startFrame;
  const std::size_t at = next.find("Gipermeridian #1 of");
  ASSERT_NE(at, std::string::npos);
  next.replace(at, std::string("Gipermeridian #1 of").size(), "Gipermeridian #2 of");
  expected += next + startFrame;
  EXPECT_EQ(startReport_, expected);
}

std::string ViewerTest::report() const {
  const std::string all = session_.output();
  // The output only grows, so the saved start must still be its prefix, otherwise the cut below
  // would fall in the wrong place.
  EXPECT_EQ(all.compare(0, startReport_.size(), startReport_), 0);
  return all.substr(startReport_.size());
}

void ViewerTest::pressAndWait(const std::vector<std::string>& keys, int newFrames) {
  ASSERT_TRUE(session_.keys(keys)) << session_.lastError();
  frames_ += newFrames;
  ASSERT_TRUE(session_.waitForLine(kRule, frames_)) << session_.lastError();
}

void ViewerTest::dragAndWait(int button, const std::vector<XSession::Point>& path) {
  ASSERT_TRUE(session_.drag(button, path)) << session_.lastError();
  // The first point only sets where the drag begins: a path of 4 points adds 3 frames.
  frames_ += static_cast<int>(path.size()) - 1;
  ASSERT_TRUE(session_.waitForLine(kRule, frames_)) << session_.lastError();
}

void ViewerTest::shoot(RgbImage& image) {
  pressAndWait({"z"}, 1);
  const std::string png = dir_.path() + "/shot.png";
  ASSERT_TRUE(session_.screenshot(png)) << session_.lastError();
  std::string error;
  ASSERT_TRUE(readPng(png, image, &error)) << error;
  ASSERT_EQ(image.width, kWidth);
  ASSERT_EQ(image.height, kHeight);
}
