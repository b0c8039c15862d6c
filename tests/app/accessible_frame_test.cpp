// The viewer's frame described after each key and drag of a table, through
// the real input callbacks and the one scene builder: the description's
// numbers are the scene's, and each event changes what the table says.
#include "app/accessible_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/console.h"
#include "app/current_scene.h"
#include "app/frame.h"
#include "app/input.h"
#include "app/scripted_drag.h"
#include "app/shared_facts.h"
#include "app/view_start.h"
#include "app/viewer_globals.h"
#include "geom/console_format.h"

// The input callbacks draw a frame after each event; here it draws nothing.
void drawFrame() {}

namespace {

// Keys and drags played by a test change the program's shared globals, so each test starts by
// putting them back; otherwise its result would depend on which tests ran before it.
class AccessibleFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    viewState = ViewState{};
    camera = OrbitCamera{};
    affineCollection.clear();
    resetViewState();
  }
};

// Expected numbers go through the console's own formatter, narrowed to float first, so they carry
// the same digits as the description.
std::string console(double value) { return formatConsoleFloat(static_cast<float>(value)).text; }

TEST_F(AccessibleFrameTest, TheLensIsTheSharedFactsAtTheWindowsAspect) {
  const ScreenLens lens = viewerLens();
  EXPECT_EQ(lens.fieldOfViewDegrees, 50.0);
  // The division is done in float and then widened. 4/3 has no exact binary form, so dividing in
  // double would give a slightly different value and this exact comparison would fail.
  EXPECT_EQ(lens.aspect, static_cast<double>(800.0f / 600.0f));
  EXPECT_EQ(lens.nearPlane, 0.3);
  EXPECT_EQ(lens.farPlane, 300.0);
}

TEST_F(AccessibleFrameTest, TheNumbersAreTheScenes) {
  const FrameScene& scene = currentFrameScene();
  // Both limits start far outside the coordinates expected here, so the first meridian vertex
  // replaces them.
  double lowX = 1e30;
  double highZ = -1e30;
  int strips = 0;
  int vertices = 0;
  for (const LineBlock& block : scene.blocks) {
    // Only the meridian layer makes up the cage, one strip to a block; counting the axes or other
    // guides would spoil both the counts and the extents.
    if (block.layer != SceneLayer::kMeridian) continue;
    ++strips;
    for (int k = 0; k < block.vertexCount; ++k) {
      lowX = std::min(lowX, scene.blockVertices(block)[k].x);
      highZ = std::max(highZ, scene.blockVertices(block)[k].z);
      ++vertices;
    }
  }
  const FrameFacts facts = currentFrameFacts();
  EXPECT_EQ(facts.strips, strips);
  EXPECT_EQ(facts.vertices, vertices);
  EXPECT_EQ(facts.worldX.low, lowX);
  EXPECT_EQ(facts.worldZ.high, highZ);
  const std::string text = describeFrame(facts);
  EXPECT_NE(text.find("The cage: " + std::to_string(strips) + " strips of " +
                      std::to_string(vertices) + " vertices in all, meridian #1 of 15.\n"),
            std::string::npos)
      << text;
  // The words around the number make it match whole: without the closing " to ", a value of 2
  // would also be found at the start of 2.5.
  EXPECT_NE(text.find("x from " + console(lowX) + " to "), std::string::npos) << text;
  EXPECT_NE(text.find(" to " + console(highZ) + " ("), std::string::npos) << text;
  // The report's own lines say these.
  EXPECT_NE(
      text.find("The q axis lands at (-6, 0, 0), on the screen left to right beyond the left edge, "
                "bottom to top below the bottom edge.\n"),
      std::string::npos)
      << text;
  EXPECT_NE(text.find("The step is 0 and the projection vector is (2, 0, 0, 1).\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("The eye is at (-1.6, 5, 2), looking at (0, 0, 0).\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("Guides: the axes and the q axis are on; the rays and the grid are off.\n"),
            std::string::npos)
      << text;
}

// An event of the table: keys, or a drag of a button.
struct Event {
  // Also the suffix of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  // One key press per character. When this is not empty, play ignores the button and both
  // distances.
  std::string keys;
  int button;
  int dx;
  int dy;
  // What the change says, whole.
  const char* change;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Event's namespace;
// without it a failure would print the struct's bytes.
void PrintTo(const Event& event, std::ostream* out) { *out << event.name; }

void play(const Event& event) {
  if (!event.keys.empty()) {
    for (const char key : event.keys) onKey(static_cast<unsigned char>(key), 0, 0);
  } else {
    playDrag(event.button, event.dx, event.dy);
  }
}

// The fixture already derives from Test, so only the parameter interface is added. SetUp runs for
// each row, which therefore starts from the start state and not from the previous row's result.
class KeyTable : public AccessibleFrameTest, public ::testing::WithParamInterface<Event> {};

TEST_P(KeyTable, SaysWhatChanged) {
  const FrameFacts before = currentFrameFacts();
  play(GetParam());
  const FrameFacts after = currentFrameFacts();
  // The whole text is compared, so an extra sentence about something the event did not touch fails
  // too. The table leaves out the final newline, which is added here.
  EXPECT_EQ(describeChange(before, after), std::string(GetParam().change) + "\n");
}

// Facts are taken only before and after a whole row: "vv" hides the cage and shows it again in
// between, so nothing is reported.
const Event kEvents[] = {
    {"GridOn", "x", 0, 0, 0, "The grid came on."},
    {"AxesOff", "c", 0, 0, 0, "The axes went off."},
    {"RaysOn", "b", 0, 0, 0, "The rays came on."},
    {"CageOff", "v", 0, 0, 0, "The cage is no longer drawn."},
    {"CageOffAndOn", "vv", 0, 0, 0, "Nothing changed."},
    {"NextMeridian", "o", 0, 0, 0, "The meridian went from #1 to #2."},
    {"StepUp", ".", 0, 0, 0, "The step went from 0 to 1."},
    {"VectorQ", "q", 0, 0, 0, "The projection vector went from (2, 0, 0, 1) to (2.09, 0, 0, 1)."},
    {"ZoomIn", "", kRightButton, 0, -30,
     "The cage moved down, grew by a half and came nearer. The eye came closer to the target."},
    {"PanRight", "", kMiddleButton, 100, 0,
     "The cage moved right, moved up, shrank by a tenth and went farther. The view panned."},
    {"OrbitLeft", "", kLeftButton, 100, 0,
     "The cage grew by a quarter. The view turned around the target."},
};

INSTANTIATE_TEST_SUITE_P(Events, KeyTable, ::testing::ValuesIn(kEvents),
                         [](const ::testing::TestParamInfo<Event>& info) {
                           // Names the tests by event instead of by index, as in
                           // Events/KeyTable.SaysWhatChanged/GridOn.
                           return info.param.name;
                         });

}  // namespace
