/*
 * Text for a PDF's standard fonts is encoded and measured here from constant tables, with no state
 * kept. A character first goes through winAnsiCode, and the code it gives is what
 * standardFontWidth takes, not the character itself. Summing the widths and multiplying by the
 * font size over 1000 gives a line's length; kerning plays no part.
 */
#include "outputs/pdf_standard_fonts.h"

#include <array>

namespace {

// Advance widths in thousandths of the font size, of WinAnsi's codes 32 to
// 255 (0 where the code has no character), from Adobe's metrics of the two
// faces (the oblique face has the regular one's widths).
// clang-format off
constexpr std::array<std::array<short, 224>, 2> kHelveticaWidths = {{
    {{
      278,  278,  355,  556,  556,  889,  667,  191,  333,  333,  389,  584,  278,  333,  278,  278,
      556,  556,  556,  556,  556,  556,  556,  556,  556,  556,  278,  278,  584,  584,  584,  556,
      1015,  667,  667,  722,  722,  667,  611,  778,  722,  278,  500,  667,  556,  833,  722,  778,
      667,  778,  722,  667,  611,  722,  667,  944,  667,  667,  611,  278,  278,  278,  469,  556,
      333,  556,  556,  500,  556,  556,  278,  556,  556,  222,  222,  500,  222,  833,  556,  556,
      556,  556,  333,  500,  278,  556,  500,  722,  500,  500,  500,  334,  260,  334,  584,    0,
      556,    0,  222,  556,  333, 1000,  556,  556,  333, 1000,  667,  333, 1000,    0,  611,    0,
      0,  222,  222,  333,  333,  350,  556, 1000,  333, 1000,  500,  333,  944,    0,  500,  667,
      278,  333,  556,  556,  556,  556,  260,  556,  333,  737,  370,  556,  584,  333,  737,  333,
      400,  584,  333,  333,  333,  578,  537,  278,  333,  333,  365,  556,  834,  834,  834,  611,
      667,  667,  667,  667,  667,  667, 1000,  722,  667,  667,  667,  667,  278,  278,  278,  278,
      722,  722,  778,  778,  778,  778,  778,  584,  778,  722,  722,  722,  722,  667,  667,  611,
      556,  556,  556,  556,  556,  556,  889,  500,  556,  556,  556,  556,  278,  278,  278,  278,
      556,  556,  556,  556,  556,  556,  556,  584,  611,  556,  556,  556,  556,  500,  556,  500
    }},
    {{
      278,  333,  474,  556,  556,  889,  722,  238,  333,  333,  389,  584,  278,  333,  278,  278,
      556,  556,  556,  556,  556,  556,  556,  556,  556,  556,  333,  333,  584,  584,  584,  611,
      975,  722,  722,  722,  722,  667,  611,  778,  722,  278,  556,  722,  611,  833,  722,  778,
      667,  778,  722,  667,  611,  722,  667,  944,  667,  667,  611,  333,  278,  333,  584,  556,
      333,  556,  611,  556,  611,  556,  333,  611,  611,  278,  278,  556,  278,  889,  611,  611,
      611,  611,  389,  556,  333,  611,  556,  778,  556,  556,  500,  389,  280,  389,  584,    0,
      556,    0,  278,  556,  500, 1000,  556,  556,  333, 1000,  667,  333, 1000,    0,  611,    0,
      0,  278,  278,  500,  500,  350,  556, 1000,  333, 1000,  556,  333,  944,    0,  500,  667,
      278,  333,  556,  556,  556,  556,  280,  556,  333,  737,  370,  556,  584,  333,  737,  333,
      400,  584,  333,  333,  333,  611,  556,  278,  333,  333,  365,  556,  834,  834,  834,  611,
      722,  722,  722,  722,  722,  722, 1000,  722,  667,  667,  667,  667,  278,  278,  278,  278,
      722,  722,  778,  778,  778,  778,  778,  584,  778,  722,  722,  722,  722,  667,  667,  611,
      556,  556,  556,  556,  556,  556,  889,  556,  556,  556,  556,  556,  278,  278,  278,  278,
      611,  611,  611,  611,  611,  611,  611,  584,  611,  611,  611,  611,  611,  556,  611,  556
    }},
}};

// The characters of WinAnsi's codes 128 to 159, 0 where a code has none.
constexpr std::array<char32_t, 32> kCodes128 = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};
// clang-format on

constexpr int kCourierWidth = 600;
// Has a width of its own in each face (556, or 611 in bold), so text with unknown characters still
// measures as it will print.
constexpr unsigned char kUnknown = '?';

}  // namespace

// The names are string literals: the caller frees nothing.
const char* baseFontName(StandardFont font) {
  switch (font) {
    case StandardFont::kHelveticaBold:
      return "Helvetica-Bold";
    case StandardFont::kHelveticaOblique:
      return "Helvetica-Oblique";
    case StandardFont::kCourier:
      return "Courier";
    // Any other value is plain Helvetica, as in standardFontWidth, which reads the regular row for
    // it.
    default:
      return "Helvetica";
  }
}

// U+2019 is at index 18 of kCodes128, so it becomes 0x80 + 18 = 0x92. Each code returned has a
// width above 0 in both Helvetica rows.
unsigned char winAnsiCode(char32_t c) {
  // In these ranges the code equals the character. U+0080 to U+009F must not pass through, since
  // those codes print other characters; like tabs and line breaks, they end as kUnknown.
  if ((c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  for (std::size_t i = 0; i < kCodes128.size(); ++i) {
    // Without the test for 0, U+0000 would match the first empty place and return 0x81, which has
    // no character.
    if (kCodes128[i] != 0 && kCodes128[i] == c) return static_cast<unsigned char>(0x80 + i);
  }
  return kUnknown;
}

// 'A' is 65, so index 33: 667 in the regular face, 722 in bold. At 12 points the regular one
// advances 667 * 12 / 1000, about 8 points.
int standardFontWidth(StandardFont font, unsigned char code) {
  // Comes before the range check, so Courier gives 600 even for codes below 32.
  if (font == StandardFont::kCourier) return kCourierWidth;
  // The rows begin at code 32; a smaller one would index outside them. The largest, 255, gives the
  // last index, 223.
  if (code < 32) return 0;
  return kHelveticaWidths[font == StandardFont::kHelveticaBold ? 1 : 0][code - 32];
}
