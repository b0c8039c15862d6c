// A label in Braille, translated by liblouis with its US English grade 1
// table (en-us-g1.ctb): each cell as its dots, and as Unicode Braille
// patterns (U+2800 plus the dots' bits, dot 1 the lowest).
#pragma once

#include <string>
#include <vector>

inline constexpr const char* kBrailleTable = "en-us-g1.ctb";

struct BrailleText {
  // One entry per cell: bit k set for dot k + 1.
  std::vector<int> cells;
  // The cells as UTF-8 Unicode Braille.
  std::string unicode;
};

// False with the reason in `error` when liblouis cannot translate `text`
// (ASCII) or finds no table.
bool translateToBraille(const std::string& text, BrailleText& braille, std::string& error);
