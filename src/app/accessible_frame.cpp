/*
 * Ties the shared lens and sound constants to the viewer's live state: the window size gives the
 * aspect, and the frame facts come from a freshly built scene.
 */
#include "app/accessible_frame.h"

#include "app/current_scene.h"
#include "app/shared_facts.h"
#include "app/viewer_globals.h"

ScreenLens viewerLens() {
  // The quotient of the two floats, widened, as start-up hands it to GL.
  const float aspect = viewState.windowWidth / viewState.windowHeight;
  return {kFieldOfViewDegrees, aspect, kNearPlane, kFarPlane};
}

SoundMapping viewerSoundMapping() {
  SoundMapping mapping;
  mapping.sampleRate = kSoundSampleRate;
  mapping.lowHz = kSoundLowHz;
  mapping.highHz = kSoundHighHz;
  mapping.noteMs = kSoundNoteMs;
  mapping.fadeMs = kSoundFadeMs;
  mapping.clickMs = kSoundClickMs;
  mapping.clickHz = kSoundClickHz;
  mapping.gapMs = kSoundGapMs;
  mapping.amplitude = kSoundAmplitude;
  return mapping;
}

// Rebuilds the one scene currentFrameScene keeps, so references taken earlier now show this state.
FrameFacts currentFrameFacts() { return frameFacts(currentFrameScene(), viewerLens()); }
