/*
 * Turns a run's options and the viewer's current step into its provenance record. The events are
 * spelled as command-line options, while the step is read from the shared viewState at the time of
 * the call, so the record fits the frame shown just then.
 */
#include "headless/render_provenance.h"

#include <cstdio>

#include "affine/quoted_name.h"
#include "app/shared_facts.h"
#include "app/viewer_globals.h"

std::string eventsText(const std::vector<RenderEvent>& events) {
  std::string text;
  for (const RenderEvent& event : events) {
    if (!text.empty()) text += ' ';
    switch (event.kind) {
      case RenderEventKind::kKeys:
        text += "--keys " + quotedWord(event.keys);
        break;
      case RenderEventKind::kOrbit:
      case RenderEventKind::kPan:
        text += event.kind == RenderEventKind::kOrbit ? "--orbit " : "--pan ";
        text += std::to_string(event.dx) + "," + std::to_string(event.dy);
        break;
      case RenderEventKind::kZoom:
        // y grows downward, so a stored dy of -10 reads "--zoom 10".
        text += "--zoom " + std::to_string(-event.dy);
        break;
    }
  }
  return text.empty() ? "none" : text;
}

Provenance renderProvenance(const RenderOptions& options, bool withStep) {
  Provenance provenance;
  provenance.collection = quotedName(options.collectionPath.value_or(kCollectionFileName));
  provenance.events = eventsText(options.events);
  if (withStep) {
    char step[32];
    // %g drops trailing zeros: a step of 0.5 is "0.5", not "0.500000".
    std::snprintf(step, sizeof step, "%g", static_cast<double>(viewState.globalStep));
    provenance.step = step;
  }
  return provenance;
}
