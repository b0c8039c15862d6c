// Four of PDF's standard fonts, which every reader has and a file need not
// carry: Helvetica, its bold and oblique faces and Courier, in WinAnsi's
// encoding (the Latin-1 letters and the usual punctuation), with the widths
// that a page's lines are broken by.
#pragma once

enum class StandardFont { kHelvetica, kHelveticaBold, kHelveticaOblique, kCourier };

// "Helvetica-Bold", as a font's /BaseFont names it.
const char* baseFontName(StandardFont font);

// The WinAnsi code of a character; '?' for one that WinAnsi lacks.
unsigned char winAnsiCode(char32_t c);

// The width of `code` in thousandths of the font size.
int standardFontWidth(StandardFont font, unsigned char code);
