// The console's number format and line writing, used by every console writer.
//
// A float is widened to double and written as %.6g writes it, except that the
// exponent has at least three digits (1e-005, 1.23457e+006); non-finite
// values stay as %g writes them (inf, -inf, nan, -nan). An int is plain
// decimal. Lines end with a newline followed by a flush. Nothing here
// allocates.
#pragma once

#include <cstdio>

struct ConsoleNumber {
  char text[32];
};

ConsoleNumber formatConsoleFloat(float value);
ConsoleNumber formatConsoleInt(int value);

void writeText(std::FILE* out, const char* text);
void writeFloat(std::FILE* out, float value);
void writeInt(std::FILE* out, int value);
// A newline, then a flush.
void endLine(std::FILE* out);
// writeText, then endLine.
void writeLine(std::FILE* out, const char* text);
// The values separated by single blanks, the line left open.
void writeFloats(std::FILE* out, const float* values, int count);
