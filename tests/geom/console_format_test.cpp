/*
 * Pins down the exact text the console output uses for floats and ints, and the writing of whole
 * lines to a stream. The formatters are checked by their returned text, the writers by reading
 * back a temporary file.
 */
#include "geom/console_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace {

TEST(ConsoleFormatTest, FloatsAsPercentGWithThreeDigitExponents) {
  struct Case {
    float value;
    const char* text;
  };
  // Six significant digits are kept, so 123456 stays plain while 1234567 becomes 1.23457e+006.
  // Exponents are padded to three digits, and the sign of a zero or a NaN is kept.
  const Case cases[] = {
      {30.0f, "30"},
      {0.5f, "0.5"},
      {0.1f, "0.1"},
      {1e6f, "1e+006"},
      {1e-5f, "1e-005"},
      {-1e-5f, "-1e-005"},
      {123456.0f, "123456"},
      {1234567.0f, "1.23457e+006"},
      {-0.0001f, "-0.0001"},
      {3.14159274f, "3.14159"},
      {0.0f, "0"},
      {-0.0f, "-0"},
      {-7.4505806e-08f, "-7.45058e-008"},
      {3.40282347e+38f, "3.40282e+038"},
      {1.17549435e-38f, "1.17549e-038"},
      {INFINITY, "inf"},
      {-INFINITY, "-inf"},
      {std::nanf(""), "nan"},
      {-std::nanf(""), "-nan"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(formatConsoleFloat(c.value).text, c.text);
  }
}

TEST(ConsoleFormatTest, IntsInPlainDecimal) {
  EXPECT_STREQ(formatConsoleInt(15).text, "15");
  EXPECT_STREQ(formatConsoleInt(-1).text, "-1");
  EXPECT_STREQ(formatConsoleInt(0).text, "0");
  // INT_MIN has no positive counterpart in an int, so formatting by negating first would overflow
  // here.
  EXPECT_STREQ(formatConsoleInt(INT_MIN).text, "-2147483648");
}

TEST(ConsoleFormatTest, LinesEndWithANewline) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  writeText(out, "Number Affine  ");
  writeInt(out, 3);
  endLine(out);
  writeText(out, "x ");
  writeFloat(out, 0.25f);
  endLine(out);
  // A stream open for both needs repositioning between writing and reading; this also starts the
  // reading at the first byte.
  std::rewind(out);
  std::string text;
  // The int holds EOF apart from every byte value, which a char could not.
  for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
  std::fclose(out);
  EXPECT_EQ(text, "Number Affine  3\nx 0.25\n");
}

}  // namespace
