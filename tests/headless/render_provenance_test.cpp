// What made a run's files, from its options: the events as the command line
// would give them again, quoted where a shell needs it, and the collection
// as named.
#include "headless/render_provenance.h"

#include <gtest/gtest.h>

#include "app/viewer_globals.h"
#include "render_events.h"

namespace {

TEST(RenderProvenance, SaysTheEventsAsTheirOptions) {
  EXPECT_EQ(eventsText({}), "none");
  EXPECT_EQ(eventsText({keys(">>r"), drag(RenderEventKind::kOrbit, 30, -5),
                        drag(RenderEventKind::kPan, -2, 0), drag(RenderEventKind::kZoom, 0, -40)}),
            "--keys '>>r' --orbit 30,-5 --pan -2,0 --zoom 40");
  EXPECT_EQ(eventsText({keys("a\nb")}), "--keys $'a\\nb'");
}

TEST(RenderProvenance, NamesTheCollectionAndTheStepNow) {
  RenderOptions options;
  options.events = {keys(">>")};
  const float step = viewState.globalStep;
  viewState.globalStep = 2.5f;
  Provenance p = renderProvenance(options, true);
  EXPECT_EQ(p.collection, "tovTrans1A.txt");
  EXPECT_EQ(p.events, "--keys '>>'");
  EXPECT_EQ(p.step, "2.5");
  options.collectionPath = "dir/a b.txt";
  p = renderProvenance(options, false);
  EXPECT_EQ(p.collection, "dir/a b.txt");
  EXPECT_EQ(p.step, "");
  viewState.globalStep = step;
}

}  // namespace
