/*
 * Numbers are formatted into a fixed buffer returned by value, then written through writeText.
 * Only endLine flushes, so a line built from several writes may stay in the stream's buffer until
 * it is ended.
 */
#include "console_format.h"

#include <cstring>

namespace {

// Widens an exponent such as "e-05" to "e-005" in place.
void padExponent(char* text) {
  // The non-finite texts hold no 'e', so they leave here unchanged, as do numbers written without
  // an exponent.
  char* e = std::strchr(text, 'e');
  if (e == nullptr) {
    return;
  }
  char* digits = e + 2;  // %g always writes a sign after the 'e'
  const std::size_t count = std::strlen(digits);
  constexpr std::size_t kMinDigits = 3;
  if (count >= kMinDigits) {
    return;
  }
  const std::size_t pad = kMinDigits - count;
  // The ranges overlap, hence memmove, and count + 1 takes the terminator along: "05" shifts by
  // one and the gap gets a '0', giving "005".
  std::memmove(digits + pad, digits, count + 1);
  std::memset(digits, '0', pad);
}

}  // namespace

ConsoleNumber formatConsoleFloat(float value) {
  ConsoleNumber number;
  std::snprintf(number.text, sizeof number.text, "%.6g", static_cast<double>(value));
  padExponent(number.text);
  return number;
}

ConsoleNumber formatConsoleInt(int value) {
  ConsoleNumber number;
  std::snprintf(number.text, sizeof number.text, "%d", value);
  return number;
}

void writeText(std::FILE* out, const char* text) { std::fputs(text, out); }

void writeFloat(std::FILE* out, float value) { writeText(out, formatConsoleFloat(value).text); }

void writeInt(std::FILE* out, int value) { writeText(out, formatConsoleInt(value).text); }

void endLine(std::FILE* out) {
  std::fputc('\n', out);
  std::fflush(out);
}

void writeLine(std::FILE* out, const char* text) {
  writeText(out, text);
  endLine(out);
}

void writeFloats(std::FILE* out, const float* values, int count) {
  for (int i = 0; i < count; ++i) {
    if (i > 0) writeText(out, " ");
    writeFloat(out, values[i]);
  }
}
