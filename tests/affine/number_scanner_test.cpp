#include "affine/number_scanner.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The text as an open stream, positioned at its start.
class TextStream {
 public:
  explicit TextStream(const std::string& text) : file_(std::tmpfile()) {
    std::fwrite(text.data(), 1, text.size(), file_);
    std::rewind(file_);
  }
  ~TextStream() { std::fclose(file_); }
  TextStream(const TextStream&) = delete;
  TextStream& operator=(const TextStream&) = delete;
  std::FILE* get() const { return file_; }

 private:
  std::FILE* file_;
};

// Every read starts from these, so "unchanged" and "set to 0" differ.
constexpr int kIntBefore = 77;
constexpr float kFloatBefore = 7.5f;

// One read and what it must give.
struct Step {
  char kind;  // 'i' or 'f'
  bool ok;
  int intValue;
  float floatValue;
};
Step I(bool ok, int value) { return {'i', ok, value, 0.0f}; }
Step F(bool ok, float value) { return {'f', ok, 0, value}; }

struct Case {
  std::string input;
  std::vector<Step> steps;
};

void runCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE("input \"" + c.input.substr(0, 60) + "\"");
    TextStream stream(c.input);
    NumberScanner scanner(stream.get());
    for (std::size_t s = 0; s < c.steps.size(); ++s) {
      SCOPED_TRACE("read " + std::to_string(s + 1));
      const Step& step = c.steps[s];
      if (step.kind == 'i') {
        int value = kIntBefore;
        EXPECT_EQ(scanner.readInt(value), step.ok);
        EXPECT_EQ(value, step.intValue);
      } else {
        float value = kFloatBefore;
        EXPECT_EQ(scanner.readFloat(value), step.ok);
        EXPECT_EQ(value, step.floatValue);
        EXPECT_EQ(std::signbit(value), std::signbit(step.floatValue));
      }
    }
  }
}

TEST(NumberScannerTest, IntsTakeTheirBaseFromThePrefix) {
  runCases({
      {"42", {I(true, 42)}},
      {"-17 +5", {I(true, -17), I(true, 5)}},
      {"010", {I(true, 8)}},
      {"+010", {I(true, 8)}},
      {"007", {I(true, 7)}},
      {"0", {I(true, 0)}},
      {"0x1F 0X1f", {I(true, 31), I(true, 31)}},
      {"-0x10", {I(true, -16)}},
      {"0xABCDEF", {I(true, 0xABCDEF)}},
      // An octal number ends at the first 8 or 9.
      {"08", {I(true, 0), I(true, 8)}},
      {"0719", {I(true, 071), I(true, 9)}},
      // "0x" is a prefix only before a hexadecimal digit.
      {"0xg", {I(true, 0), I(false, 0)}},
      {"0x", {I(true, 0), I(false, 0)}},
      // An int stops where its digits stop; the rest is the next read's.
      {"3.5", {I(true, 3), F(true, 0.5f)}},
      {"12ab", {I(true, 12), I(false, 0)}},
      {"\r\n\t\v\f 7", {I(true, 7)}},
      // Leading zeros carry nothing, however many there are.
      {std::string(40, '0') + "42", {I(true, 042)}},
      {"0x" + std::string(40, '0') + "1F", {I(true, 31)}},
  });
}

TEST(NumberScannerTest, IntsBeyond32BitsFailAtTheNearestLimit) {
  runCases({
      {"2147483647 -2147483648", {I(true, INT_MAX), I(true, INT_MIN)}},
      {"017777777777 -0x80000000", {I(true, INT_MAX), I(true, INT_MIN)}},
      {"2147483648 5", {I(false, INT_MAX), I(false, kIntBefore)}},
      {"-2147483649", {I(false, INT_MIN)}},
      {"0x80000000", {I(false, INT_MAX)}},
      {"020000000000", {I(false, INT_MAX)}},
      {"99999999999999999999999999999999999999", {I(false, INT_MAX)}},
      {"-0x" + std::string(100, 'f'), {I(false, INT_MIN)}},
  });
}

TEST(NumberScannerTest, FailedIntsAreZeroUnlessNothingIsLeft) {
  runCases({
      {"a 5", {I(false, 0), I(false, kIntBefore), F(false, kFloatBefore)}},
      {"-", {I(false, 0)}},
      {"- 5", {I(false, 0), I(false, kIntBefore)}},
      {"+x", {I(false, 0)}},
      {".5", {I(false, 0), F(false, kFloatBefore)}},
      // At the end only whitespace is left: the variable keeps its value.
      {"", {I(false, kIntBefore)}},
      {" \t\r\n ", {I(false, kIntBefore)}},
      {"1", {I(true, 1), I(false, kIntBefore)}},
  });
}

TEST(NumberScannerTest, FloatsRoundToTheNearestFloat) {
  const std::string halfwayAboveOne = "1.000000059604644775390625";  // 1 + 2^-24
  runCases({
      {"1.5 -0.5 +.5 5.", {F(true, 1.5f), F(true, -0.5f), F(true, 0.5f), F(true, 5.0f)}},
      {"1e3 1E-2 +2.5e+1", {F(true, 1000.0f), F(true, 0.01f), F(true, 25.0f)}},
      {"0.1 30 010", {F(true, 0.1f), F(true, 30.0f), F(true, 10.0f)}},
      {"-0 0e99999999999999", {F(true, -0.0f), F(true, 0.0f)}},
      {"1.1754945e-38", {F(true, std::nextafter(FLT_MIN, 1.0f))}},
      // A float stops at a second point, or where its syntax stops.
      {"1.5.5", {F(true, 1.5f), F(true, 0.5f)}},
      {"1e5x", {F(true, 1e5f), F(false, kFloatBefore)}},
      {"0x1A", {F(true, 0.0f), F(false, kFloatBefore)}},
      {"1,5", {F(true, 1.0f), F(false, kFloatBefore)}},
      // Exact ties go to even; a far digit past a tie decides it, so no
      // digit may be dropped for length.
      {halfwayAboveOne, {F(true, 1.0f)}},
      {halfwayAboveOne + std::string(1000, '0') + "1", {F(true, std::nextafter(1.0f, 2.0f))}},
      {"1.000000059604644775390624" + std::string(1000, '9'), {F(true, 1.0f)}},
      {std::string(100, '0') + "1.5", {F(true, 1.5f)}},
      {"0.1" + std::string(1000, '0'), {F(true, 0.1f)}},
      {"1" + std::string(2000, '0') + "e-2000", {F(true, 1.0f)}},
      {"0." + std::string(2000, '0') + "25e2001", {F(true, 2.5f)}},
  });
}

TEST(NumberScannerTest, FloatsOutsideTheNormalRangeClampToItsEnds) {
  runCases({
      {"1e39 -1e39", {F(true, FLT_MAX), F(true, -FLT_MAX)}},
      {"1e-40 -1e-40", {F(true, FLT_MIN), F(true, -FLT_MIN)}},
      {"1e400 1e-400", {F(true, FLT_MAX), F(true, FLT_MIN)}},
      // Just below and just above FLT_MAX + half an ulp, where rounding
      // turns to infinity.
      {"3.4028235e38 3.4028236e38", {F(true, FLT_MAX), F(true, FLT_MAX)}},
      // FLT_MIN as printed, and a value just below it that rounds to a
      // subnormal.
      {"1.17549435e-38 1.1754942e-38", {F(true, FLT_MIN), F(true, FLT_MIN)}},
      {"1e99999999999999999999 -1e-99999999999999999999", {F(true, FLT_MAX), F(true, -FLT_MIN)}},
      {"1" + std::string(50, '0'), {F(true, FLT_MAX)}},
      {"0." + std::string(60, '0') + "1", {F(true, FLT_MIN)}},
  });
}

// What a message about a clamped float needs: that it was clamped, and its
// text as written, shortened in the middle past 51 bytes.
TEST(NumberScannerTest, AClampedFloatIsToldApartWithItsWrittenText) {
  const std::string digits = "1234567890";
  std::string sixty;
  for (int k = 0; k < 6; ++k) sixty += digits;
  struct Case {
    std::string input;
    bool beyond;
    std::string text;
  };
  const std::vector<Case> cases = {
      {"  -1e39 ", true, "-1e39"},
      {"1e-40", true, "1e-40"},
      {"+1.1754942e-38", true, "+1.1754942e-38"},
      {"3.4028235e38", false, "3.4028235e38"},
      {"-0e-999", false, "-0e-999"},
      {"0.5", false, "0.5"},
      {sixty.substr(0, 51) + "e30", true,
       sixty.substr(0, 24) + "..." + sixty.substr(30, 21) + "e30"},
      {sixty.substr(0, 48) + "e30", true, sixty.substr(0, 48) + "e30"},
      {sixty + "e30", true, sixty.substr(0, 24) + "..." + sixty.substr(39) + "e30"},
      {"9" + std::string(1000, '0') + "1", true,
       "9" + std::string(23, '0') + "..." + std::string(23, '0') + "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input.substr(0, 60));
    TextStream stream(c.input + " 1");
    NumberScanner scanner(stream.get());
    float value = kFloatBefore;
    ASSERT_TRUE(scanner.readFloat(value));
    EXPECT_EQ(scanner.beyondFloatRange(), c.beyond);
    EXPECT_EQ(scanner.lastNumberText(), c.text);
    // The next read is of a number in range, written whole.
    ASSERT_TRUE(scanner.readFloat(value));
    EXPECT_FALSE(scanner.beyondFloatRange());
    EXPECT_STREQ(scanner.lastNumberText(), "1");
  }
}

TEST(NumberScannerTest, FailedFloatsLeaveTheirVariableAndEveryLaterRead) {
  runCases({
      {"", {F(false, kFloatBefore)}},
      {"  \n", {F(false, kFloatBefore)}},
      {"abc 1", {F(false, kFloatBefore), F(false, kFloatBefore), I(false, kIntBefore)}},
      {"e5", {F(false, kFloatBefore), I(false, kIntBefore)}},
      {".", {F(false, kFloatBefore)}},
      {"-", {F(false, kFloatBefore)}},
      {"+. 1", {F(false, kFloatBefore), F(false, kFloatBefore)}},
      {"1e 1", {F(false, kFloatBefore), F(false, kFloatBefore)}},
      {"1e+", {F(false, kFloatBefore)}},
      {"1E-x", {F(false, kFloatBefore)}},
  });
}

// One read a character of `reads`: 'i' an int, 'f' a float.
void readInTurn(NumberScanner& scanner, const char* reads) {
  for (const char* r = reads; *r != '\0'; ++r) {
    int i = 0;
    float f = 0.0f;
    if (*r == 'i') {
      scanner.readInt(i);
    } else {
      scanner.readFloat(f);
    }
  }
}

TEST(NumberScannerTest, TheFirstFailureIsKeptWithItsLine) {
  struct FailureCase {
    std::string input;
    const char* reads;  // 'i' or 'f' per read
    ScanFailure failure;
    int line;
  };
  const FailureCase cases[] = {
      {"1 2", "ii", ScanFailure::None, 0},
      {"1\n2\n\nx 4\n5", "iiiff", ScanFailure::NotANumber, 4},
      {"1 2\n", "iii", ScanFailure::EndOfInput, 2},
      {"1\r\n-\r\n", "ii", ScanFailure::Malformed, 2},
      {"1.5\n\n1e+", "ff", ScanFailure::Malformed, 3},
      {"\n99999999999", "i", ScanFailure::OutOfRange, 2},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE("input \"" + c.input + "\"");
    TextStream stream(c.input);
    NumberScanner scanner(stream.get());
    readInTurn(scanner, c.reads);
    EXPECT_EQ(scanner.failed(), c.failure != ScanFailure::None);
    EXPECT_EQ(scanner.failure(), c.failure);
    EXPECT_EQ(scanner.failureLine(), c.line);
  }
}

}  // namespace

// The place of a number is what the read took: an int stops where its digits
// do ("3.5" gives "3", then ".5" as a float), a prefix and a sign belong to it,
// and a failed read leaves the last place as it was.
TEST(NumberScannerTest, TheLastNumberIsPlacedWhereItsReadTookIt) {
  struct PlaceCase {
    std::string input;
    const char* reads;  // 'i' or 'f' per read
    NumberPlace last;
  };
  const PlaceCase cases[] = {
      {"  42", "i", {2, 2, 1}},           {"3.5", "i", {0, 1, 1}},
      {"3.5", "if", {1, 2, 1}},           {"1\r\n\n -0x1F x", "ii", {5, 5, 3}},
      {"1\n2.5e+3 x", "ffff", {2, 6, 2}}, {"0 -", "ii", {0, 1, 1}},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE("input \"" + c.input + "\" reads " + c.reads);
    TextStream stream(c.input);
    NumberScanner scanner(stream.get());
    readInTurn(scanner, c.reads);
    EXPECT_EQ(scanner.lastNumber().offset, c.last.offset);
    EXPECT_EQ(scanner.lastNumber().length, c.last.length);
    EXPECT_EQ(scanner.lastNumber().line, c.last.line);
  }
}
