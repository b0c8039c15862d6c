// Script events as the renderer's command line makes them, for tests that
// build RenderOptions by hand.
#pragma once

#include <string>

#include "headless/render_options.h"

inline RenderEvent keys(const std::string& text) {
  RenderEvent event;
  event.keys = text;
  return event;
}

inline RenderEvent drag(RenderEventKind kind, int dx, int dy) {
  RenderEvent event;
  event.kind = kind;
  event.dx = dx;
  event.dy = dy;
  return event;
}
