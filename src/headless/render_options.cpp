/*
 * Answers what follows from the parsed options alone, such as how many frames the script draws and
 * whether a PNG is due.
 */
#include "headless/render_options.h"

#include "app/shared_facts.h"

const char* optionOf(VectorFormat format) {
  switch (format) {
    case VectorFormat::kPdf:
      return "--pdf";
    case VectorFormat::kEps:
      return "--eps";
    default:
      return "--svg";
  }
}

// The start frame is not counted: "--keys ab" and one orbit give 2 * kFramesPerKey +
// kFramesPerDrag.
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
  return outGiven || frames ||
         (vectorOutputs.empty() && !video && !mesh && !soundPath && !describePath && !tactilePath);
}
