/*
 * Builds a frame's file name from the animation's: "a.png" with number 7 of 1200 gives
 * "a-0007.png".
 */
#include "outputs/frame_names.h"

#include <algorithm>

std::string numberedFramePath(const std::string& outPath, int number, int frameCount) {
  std::size_t stem = outPath.size();
  // Case matters: "a.PNG" keeps its ending and gives "a.PNG-007.png".
  if (stem >= 4 && outPath.compare(stem - 4, 4, ".png") == 0) stem -= 4;
  std::string digits = std::to_string(number);
  const std::size_t width = std::max<std::size_t>(3, std::to_string(frameCount).size());
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return outPath.substr(0, stem) + "-" + digits + ".png";
}
