// The frame without the screen, for the page's description region, strip
// list, walking mode and audio trace (page/describe_panel.js, walk_mode.js,
// audio_trace.js): each of the frame the viewer's state asks for now, in the
// core's own words and samples. A text stays valid until the next call of
// the function that returned it.
#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "app/accessible_frame.h"
#include "app/current_scene.h"
#include "scene/frame_description.h"
#include "scene/screen_lens.h"
#include "scene/sound_trace.h"
#include "web/platform/cage_strip_words.h"

namespace {

// The facts of the last frame the page described at rest: what the next
// rest's change is told against. One instance runs one start, so a restart
// begins with none.
FrameFacts restedFacts;
std::string restedChange;
SoundTrace soundNow;

const SceneVertex* cagePoint(const FrameScene& scene, int strip, int point) {
  int seen = 0;
  for (const LineBlock& block : scene.blocks) {
    if (block.layer != SceneLayer::kMeridian) continue;
    if (seen++ != strip) continue;
    if (point < 0 || point >= block.vertexCount) return nullptr;
    return scene.blockVertices(block) + point;
  }
  return nullptr;
}

}  // namespace

extern "C" {

// The frame now in words (describeFrame). With `compare`, what changed
// since the last frame described so is kept for quadrivueRestChange; the
// frame now is what the next one is told against.
EMSCRIPTEN_KEEPALIVE const char* quadrivueDescribeRest(int compare) {
  static std::string text;
  const FrameFacts now = currentFrameFacts();
  restedChange = compare != 0 ? describeChange(restedFacts, now) : std::string();
  restedFacts = now;
  text = describeFrame(now);
  return text.c_str();
}

// The change the last quadrivueDescribeRest found, one line; "" when it
// compared nothing.
EMSCRIPTEN_KEEPALIVE const char* quadrivueRestChange() { return restedChange.c_str(); }

EMSCRIPTEN_KEEPALIVE int quadrivueCageStrips() { return cageStripCount(currentFrameScene()); }

EMSCRIPTEN_KEEPALIVE int quadrivueCageStripLength(int strip) {
  return cageStripLength(currentFrameScene(), strip);
}

// One strip for the page's list (cage_strip_words.h).
EMSCRIPTEN_KEEPALIVE const char* quadrivueDescribeStrip(int strip) {
  static std::string text;
  text = describeCageStrip(currentFrameScene(), viewerLens(), strip);
  return text.c_str();
}

// describeCagePoint of the frame now.
EMSCRIPTEN_KEEPALIVE const char* quadrivueDescribeCagePoint(int strip, int point) {
  static std::string text;
  text = describeCagePoint(currentFrameScene(), viewerLens(), strip, point);
  return text.c_str();
}

// Where a cage point lands on the screen, as JSON: {"x":..,"y":..,"inDepth":..}
// with 17 digits, so that the page's tone for it is the trace's; "" for a
// point not there.
EMSCRIPTEN_KEEPALIVE const char* quadrivueCagePointPlace(int strip, int point) {
  static std::string json;
  const FrameScene& scene = currentFrameScene();
  const SceneVertex* v = cagePoint(scene, strip, point);
  json.clear();
  if (v == nullptr) return json.c_str();
  const ScreenPoint p = screenPoint(scene.camera, viewerLens(), *v);
  char text[96];
  std::snprintf(text, sizeof text, "{\"x\":%.17g,\"y\":%.17g,\"inDepth\":%s}", p.x, p.y,
                p.inDepth ? "true" : "false");
  json = text;
  return json.c_str();
}

// The cage's sound trace now (soundTrace with the viewer's lens and
// mapping): the first of its interleaved 16-bit samples, left then right,
// valid until the next call; quadrivueSoundFrames counts its frames.
EMSCRIPTEN_KEEPALIVE const std::int16_t* quadrivueSoundTrace() {
  // The last trace let go of first: two at once would need twice the heap.
  soundNow = SoundTrace();
  soundNow = soundTrace(currentFrameScene(), viewerLens(), viewerSoundMapping());
  return soundNow.samples.data();
}

EMSCRIPTEN_KEEPALIVE int quadrivueSoundFrames() { return soundNow.frameCount(); }

}  // extern "C"
