/*
 * Has liblouis turn a text into Braille cells, then stores each cell both as dot bits and as a
 * UTF-8 character.
 */
#include "outputs/braille_label.h"

#include <liblouis/liblouis.h>

namespace {

// Handles only codes that take three bytes, U+0800 to U+FFFF: 0x2801 becomes e2 a0 81.
void appendUtf8(std::string& out, unsigned code) {
  out += static_cast<char>(0xe0 | (code >> 12));
  out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
  out += static_cast<char>(0x80 | (code & 0x3f));
}

}  // namespace

bool translateToBraille(const std::string& text, BrailleText& braille, std::string& error) {
  std::vector<widechar> in(text.begin(), text.end());
  int inLength = static_cast<int>(in.size());
  // A grade 1 cell for each letter, and signs before some.
  std::vector<widechar> out(4 * in.size() + 8);
  int outLength = static_cast<int>(out.size());
  // outLength goes in as the buffer's capacity and comes back as the number of cells written.
  if (lou_translateString(kBrailleTable, in.data(), &inLength, out.data(), &outLength, nullptr,
                          nullptr, dotsIO | ucBrl) == 0) {
    error = std::string("liblouis cannot translate with ") + kBrailleTable;
    return false;
  }
  // Cleared only after success, so a failure leaves the caller's value untouched.
  braille = BrailleText{};
  for (int i = 0; i < outLength; ++i) {
    const int dots = static_cast<int>(out[static_cast<std::size_t>(i)] & 0xffu);
    braille.cells.push_back(dots);
    appendUtf8(braille.unicode, 0x2800u + static_cast<unsigned>(dots));
  }
  return true;
}
