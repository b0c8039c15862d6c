#include "headless/render_options.h"

#include "app/shared_facts.h"

int RenderOptions::scriptFrameCount() const {
  int frames = 0;
  for (const RenderEvent& event : events) {
    frames += event.kind == RenderEventKind::kKeys
                  ? kFramesPerKey * static_cast<int>(event.keys.size())
                  : kFramesPerDrag;
  }
  return frames;
}

bool RenderOptions::writesPng() const {
  return outGiven || frames || (vectorOutputs.empty() && !video && !mesh);
}
