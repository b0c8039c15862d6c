// The frame routine: one complete frame of the scene and its console report,
// drawn from the current globals and changing none of them.
#pragma once

// The toolkit's display callback; the input callbacks also call it directly,
// once per motion event and key press.
void drawFrame();
