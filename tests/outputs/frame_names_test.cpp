/*
 * Checks the path that numberedFramePath builds from an output name, a frame's number and the
 * frame count, by a table of cases and one stem of 300 letters.
 */
#include "outputs/frame_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NumberedCase {
  const char* out;
  int number;
  int frameCount;
  const char* expected;
};

class NumberedFrames : public testing::TestWithParam<NumberedCase> {};

TEST_P(NumberedFrames, SortByName) {
  const NumberedCase& c = GetParam();
  EXPECT_EQ(numberedFramePath(c.out, c.number, c.frameCount), c.expected);
}

// The digits are at least three and follow the frame count, not the number: 12 of 1000 gives 0012.
// Only a lower-case .png is taken off first, so anim.PNG stays whole before -003.png.
INSTANTIATE_TEST_SUITE_P(Table, NumberedFrames,
                         testing::Values(NumberedCase{"anim.png", 0, 5, "anim-000.png"},
                                         NumberedCase{"anim", 7, 5, "anim-007.png"},
                                         NumberedCase{"a.b/anim.PNG", 3, 9, "a.b/anim.PNG-003.png"},
                                         NumberedCase{"d/f.png", 999, 999, "d/f-999.png"},
                                         NumberedCase{"d/f.png", 12, 1000, "d/f-0012.png"}));

// A long name stays whole; whether the file system takes it is the
// output check's to say.
TEST(NumberedFrames, ALongNameStaysWhole) {
  const std::string stem(300, 'a');
  EXPECT_EQ(numberedFramePath("d/" + stem + ".png", 1, 1), "d/" + stem + "-001.png");
}

}  // namespace
