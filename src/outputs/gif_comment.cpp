#include "outputs/gif_comment.h"

#include <cstddef>

#include "outputs/provenance.h"

std::string withGifComment(const std::string& gif, const std::string& text) {
  // The header (6 bytes) and the logical screen descriptor (7), whose
  // packed byte says whether a global colour table of 2^(n+1) entries
  // follows.
  constexpr std::size_t kScreenEnd = 13;
  if (text.empty() || gif.size() < kScreenEnd || gif.compare(0, 6, "GIF89a") != 0) return gif;
  const auto packed = static_cast<unsigned char>(gif[10]);
  std::size_t at = kScreenEnd;
  if ((packed & 0x80) != 0) at += 3 * (std::size_t{2} << (packed & 0x07));
  if (at > gif.size()) return gif;
  // The extension: its introducer and label, the text in sub-blocks of at
  // most 255 bytes, each after its length, and an empty one to end it.
  const std::string line = asciiLine(text);
  std::string extension = "\x21\xfe";
  for (std::size_t from = 0; from < line.size(); from += 255) {
    const std::string block = line.substr(from, 255);
    extension += static_cast<char>(block.size());
    extension += block;
  }
  extension += '\0';
  return gif.substr(0, at) + extension + gif.substr(at);
}
