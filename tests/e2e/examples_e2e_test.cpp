// The shipped example collections, each read by the real viewer: every record
// echoed, none misread, and the default one animated by the step keys.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "viewer_fixture.h"
#include "x_session.h"

namespace {

std::string exampleText(const std::string& name) {
  return readFile(std::string(QUADRIVUE_EXAMPLES) + "/" + name);
}

class ExampleTest : public ViewerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ExampleTest, EveryRecordIsReadAndEchoed) {
  const std::string text = exampleText(GetParam());
  ASSERT_FALSE(text.empty()) << GetParam();
  start(text);
  std::istringstream in(text);
  float v[4];
  int count = 0;
  ASSERT_TRUE(in >> v[0] >> v[1] >> v[2] >> v[3] >> count);
  const std::string out = session_.output();
  EXPECT_EQ(session_.countLine("File Affine Collection tovTrans1A.txt read successfull!"), 1)
      << out;
  EXPECT_EQ(session_.countLine("Number Affine  " + std::to_string(count)), 1) << out;
  // One ended echo line per record: a code outside 1 to 6 would leave its
  // line open and run into the next.
  int records = 0;
  for (std::size_t at = out.find("----- Affine#"); at != std::string::npos;
       at = out.find("----- Affine#", at + 1)) {
    ++records;
    EXPECT_NE(out.find(" Parameters: ", at), std::string::npos);
  }
  EXPECT_EQ(records, count);
  EXPECT_EQ(session_.countLine("Finish Read Special Files "), 1) << out;
  // Every record has its code's numbers and nothing follows the last one.
  for (int i = 0; i < count; ++i) {
    int code = 0;
    ASSERT_TRUE(in >> code) << "record " << i + 1;
    ASSERT_TRUE(code >= 1 && code <= 6) << "record " << i + 1;
    const int numbers = code == 3 || code == 6 ? 7 : 5;
    for (int k = 0; k < numbers; ++k) {
      float value;
      ASSERT_TRUE(in >> value) << "record " << i + 1;
    }
  }
  std::string rest;
  EXPECT_FALSE(in >> rest) << "left over: " << rest;
}

INSTANTIATE_TEST_SUITE_P(Shipped, ExampleTest,
                         ::testing::Values("tovTrans1A.txt", "rotation_xq.txt", "rotation_zq.txt",
                                           "stepped_rotation.txt", "stepped_scale.txt"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           return name.substr(0, name.find('.'));
                         });

using DefaultExampleTest = ViewerTest;

TEST_F(DefaultExampleTest, StepKeysAnimateTheFigureAndComeBack) {
  start(exampleText("tovTrans1A.txt"));
  RgbImage atZero;
  shoot(atZero);
  pressAndWait({"greater"}, 1);
  ASSERT_EQ(session_.countLine("GLOBAL STEP 1"), 1);
  RgbImage atOne;
  shoot(atOne);
  pressAndWait({"less"}, 1);
  RgbImage back;
  shoot(back);

  int changed = 0;
  for (std::size_t i = 0; i < atZero.rgb.size(); ++i) changed += atZero.rgb[i] != atOne.rgb[i];
  EXPECT_GT(changed, 1000);
  EXPECT_EQ(back.rgb, atZero.rgb);
}

}  // namespace
