// drawFrame on the real globals with the recording GL: what is drawn in
// which order, which switch gates which part, and where each console line
// falls among the calls.
#include <string>
#include <vector>

#include "app/frame.h"
#include "app_fixture.h"

namespace {

using Transcript = std::vector<std::string>;

// The tests build an expected frame by joining blocks in drawing order, so a switched-off part is
// simply a block left out.
void append(Transcript& to, const Transcript& part) {
  to.insert(to.end(), part.begin(), part.end());
}

// glMatrixMode(GL_MODELVIEW), glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT).
const Transcript kFrameHead = {
    ">            Start Draw           ",
    "glMatrixMode(5888)",
    "glLoadIdentity()",
    "glClear(16640)",
};

// The start eye (-1.6, 5, 2) as floats, the target the origin, up +y.
const std::string kStartLookAt = "gluLookAt(-1.60000002, 5, 2, 0, 0, 0, 0, 1, 0)";

// The 42 lines of the three grid planes in one block.
const Transcript kGrid = {"glColor3f", "glBegin", "glVertex3d x84", "glEnd"};

// Red, green and blue arrows: a line and a cone each, the y cone without a
// second rotation call for z.
const Transcript kAxes = {
    "glLineWidth",   "glColor3f",     "glBegin",       "glVertex3d x2", "glEnd",
    "glPushMatrix",  "glTranslated",  "glRotated",     "glutSolidCone", "glPopMatrix",
    "glColor3f",     "glBegin",       "glVertex3d x2", "glEnd",         "glPushMatrix",
    "glTranslated",  "glRotated",     "glutSolidCone", "glPopMatrix",   "glColor3f",
    "glBegin",       "glVertex3d x2", "glEnd",         "glPushMatrix",  "glTranslated",
    "glutSolidCone", "glPopMatrix",   "glLineWidth",
};

// The magenta ball and the q-axis line.
const Transcript kOverlay = {"glColor3f",   "glPushMatrix", "glTranslated",  "glutSolidSphere",
                             "glPopMatrix", "glBegin",      "glVertex3d x2", "glEnd"};

// The six coloured rays in one block.
const Transcript kRays = {"glBegin",       "glColor3f", "glVertex3d x4", "glColor3f",
                          "glVertex3d x4", "glColor3f", "glVertex3d x4", "glEnd"};

// These four lines come with the axes and overlay. The "> " in front is the mark that transcript
// puts before console lines. Only the eye is a parameter; the other values are those of the start
// state.
Transcript statusLines(const std::string& eye) {
  return {
      "> Projection Vector (x,y,z,q) (2 , 0 , 0 , 1)",
      "> Q 3D Projection (x,y,z) (-6 , 0 , 0)",
      "> Eye (x,y,z)  " + eye,
      "> GLOBAL STEP 0",
  };
}

// 24 strips of 75 vertices, black, leaving green current.
Transcript meridian() {
  Transcript t = {"glLineWidth", "glColor3f"};
  // Each strip has its own glBegin and glEnd, so its 75 vertices fold into one entry. That makes
  // 24 x 3 = 72 entries, or 75 with the line width and the two colours.
  for (int strip = 0; strip < 24; ++strip) append(t, {"glBegin", "glVertex3d x75", "glEnd"});
  t.push_back("glColor3f");
  return t;
}

// The tail comes with each frame, even when no meridian is drawn. All three console lines must be
// flushed before glFlush for the order to match.
Transcript frameTail(int meridianIndex) {
  return {
      "> Gipermeridian #" + std::to_string(meridianIndex) + " of 15",
      "> -----------End Draw-----------",
      "> ==============================",
      "glFlush()",
      "glutSwapBuffers()",
  };
}

void expectTranscript(const Transcript& actual, const Transcript& expected) {
  // A size mismatch leaves this helper at once, so the loop below never indexes past the shorter
  // list. The calling test still goes on.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(actual[i], expected[i]) << "entry " << i;
  }
}

using FrameTest = AppTest;

TEST_F(FrameTest, StartStateDrawsAxesOverlayAndMeridianBetweenEightConsoleLines) {
  // The eight lines are one at the head, four of status and three in the tail. The status lines
  // fall after the overlay and before the first meridian call.
  drawFrame();

  Transcript expected = kFrameHead;
  expected.push_back(kStartLookAt);
  append(expected, kAxes);
  append(expected, kOverlay);
  append(expected, statusLines("-1.6    5     2"));
  append(expected, meridian());
  append(expected, frameTail(1));
  expectTranscript(transcript(console_), expected);

  // The transcript holds finished lines only, so the raw text is compared too: it would also show
  // a last line without its newline.
  EXPECT_EQ(console_.text(), kStartFrameReport);
}

TEST_F(FrameTest, WithoutAxesThereIsNoOverlayAndFourConsoleLines) {
  // This one switch also governs the overlay and the four status lines, which is why eight console
  // lines become four.
  camera.showAxes = 0;
  drawFrame();

  Transcript expected = kFrameHead;
  expected.push_back(kStartLookAt);
  append(expected, meridian());
  append(expected, frameTail(1));
  expectTranscript(transcript(console_), expected);

  EXPECT_EQ(console_.text(),
            "           Start Draw           \n"
            "Gipermeridian #1 of 15\n"
            "-----------End Draw-----------\n"
            "==============================\n");
}

TEST_F(FrameTest, GridComesFirstAndRaysFollowTheOverlay) {
  camera.showGrid = 1;
  viewState.showRays = 1;
  drawFrame();

  Transcript expected = kFrameHead;
  expected.push_back(kStartLookAt);
  append(expected, kGrid);
  append(expected, kAxes);
  append(expected, kOverlay);
  append(expected, kRays);
  append(expected, statusLines("-1.6    5     2"));
  append(expected, meridian());
  append(expected, frameTail(1));
  expectTranscript(transcript(console_), expected);
}

TEST_F(FrameTest, GridAloneWhenAxesAndMeridianAreOff) {
  camera.showGrid = 1;
  camera.showAxes = 0;
  // Hiding the meridians removes their strips but not their report: the tail still names number 1.
  viewState.showMeridians = 0;
  drawFrame();

  Transcript expected = kFrameHead;
  expected.push_back(kStartLookAt);
  append(expected, kGrid);
  append(expected, frameTail(1));
  expectTranscript(transcript(console_), expected);
}

TEST_F(FrameTest, NegativeMeridianIndexKeepsItsSignAfterTheHash) {
  viewState.meridianIndex = -1;
  camera.showAxes = 0;
  drawFrame();
  // The count takes whole lines that match exactly, so 1 means the text was printed once with
  // nothing around it.
  EXPECT_EQ(console_.count("Gipermeridian #-1 of 15"), 1);
}

TEST_F(FrameTest, LooksFromTheCurrentCameraAndChangesNoState) {
  // Panning moves the eye and the target together, so the target is no longer the origin. A frame
  // that looked at a fixed origin would fail here, though it would pass from the start state.
  camera.pan(2, -1, 0);
  const Point3 eye = camera.eye;
  const Point3 target = camera.target;
  const ViewState before = viewState;
  drawFrame();

  // In each frame gluLookAt comes after glMatrixMode, glLoadIdentity and glClear, so the search
  // ends at the fourth call.
  std::size_t lookAt = 0;
  while (gl_recorder::call(lookAt).function != GlFunction::LookAt) ++lookAt;
  const GlCall& c = gl_recorder::call(lookAt);
  // The camera's floats widen to double without rounding, so the recorded arguments can be
  // compared exactly. The last three are the up vector, +y.
  const double expected[9] = {eye.x, eye.y, eye.z, target.x, target.y, target.z, 0, 1, 0};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(c.args[i], expected[i]) << "argument " << i;

  // Drawing must only read the state; if it wrote any, a mere redraw would change the next
  // picture.
  EXPECT_EQ(camera.eye.x, eye.x);
  EXPECT_EQ(camera.target.y, target.y);
  EXPECT_EQ(viewState.meridianIndex, before.meridianIndex);
  EXPECT_EQ(viewState.globalStep, before.globalStep);
  EXPECT_EQ(viewState.projectionVector.q, before.projectionVector.q);
}

}  // namespace
