// The frame's console report written from its scene alone, with no GL: byte
// for byte what drawFrame writes in the same state, for a program that has
// no GL and draws no frame.
#include "app/frame_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/current_scene.h"
#include "app/frame.h"
#include "app/input.h"
#include "app_fixture.h"

namespace {

std::string reportOf(const FrameScene& scene) {
  std::FILE* file = std::tmpfile();
  writeFrameReport(file, scene);
  std::string text;
  std::rewind(file);
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  std::fclose(file);
  return text;
}

class FrameReportTest : public AppTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FrameReportTest, IsWhatTheFrameWrites) {
  for (const char* key = GetParam(); *key != '\0'; ++key) {
    onKey(static_cast<unsigned char>(*key), 0, 0);
  }
  console_.clear();
  const std::string report = reportOf(currentFrameScene());
  drawFrame();
  EXPECT_EQ(report, console_.text());
}

// The start; no axes (no status lines); a meridian below zero, a step and a
// moved vector; q driven to zero, where the image is not finite.
INSTANTIATE_TEST_SUITE_P(States, FrameReportTest,
                         ::testing::Values("", "c", "lll>>qq", "ffffffffff"));

TEST_F(AppTest, TheStartReportFromTheScene) {
  EXPECT_EQ(reportOf(currentFrameScene()), kStartFrameReport);
}

}  // namespace
