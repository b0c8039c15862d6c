// The frame routine: one complete frame of the scene and its console report,
// drawn from the current globals and changing none of them.
#pragma once

#include <functional>

// The toolkit's display callback; the input callbacks also call it directly,
// once per motion event and key press.
void drawFrame();

// Called after the flush and before the swap, while the back buffer still
// holds the finished frame, so a tool can read it back. An empty hook (the
// start value) calls nothing.
void setBeforeSwapHook(std::function<void()> hook);
