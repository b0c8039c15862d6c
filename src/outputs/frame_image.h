// FrameImage: one frame's pixels as the outputs take them, 8-bit RGB, three
// bytes each, rows packed without padding. It borrows the pixels; whoever
// hands it over keeps them alive while it is used.
#pragma once

struct FrameImage {
  int width = 0;
  int height = 0;
  const unsigned char* rgb = nullptr;
  // GL reads rows from the bottom of the window up; PNG stores them top down.
  bool bottomUp = false;
};
