// NumberScanner: reads the numbers of the collection file one after another
// from an open stream, each read continuing right after the previous one.
//
// Every read skips whitespace, then takes the longest number at that point.
// An int is an optional sign and digits whose base comes from the prefix:
// 0x or 0X hexadecimal, a leading 0 octal (ending at the first 8 or 9),
// decimal otherwise; "3.5" read as an int gives 3 and leaves ".5". A float is
// an optional sign, decimal digits with at most one point and an optional
// exponent; beyond the float range it reads as the largest float of its sign,
// a non-zero value below the smallest normal float as the smallest normal
// float of its sign, anything else as the nearest float. Numbers may be of
// any length. A float changed that way is told apart (beyondFloatRange), and
// the text it was written as is kept for a message, shortened in its middle
// when it is long.
//
// Failures stick: once a read has failed, every later read fails and leaves
// its variable as it was. The failing read itself leaves a float unchanged
// and sets an int to 0 (to the nearest 32-bit limit when the int is out of
// range), except at the end of the input, where the variable is left as it
// was. Nothing here allocates.
//
// Places count bytes from where the scanner began reading, so a tool can
// find a number in the text it came from and rewrite it.
#pragma once

#include <cstdio>

enum class ScanFailure {
  None,
  EndOfInput,  // only whitespace was left
  NotANumber,  // the next character cannot begin a number
  Malformed,   // a sign, point or exponent that no digit completes
  OutOfRange,  // an int beyond 32 bits
};

// Where a number stands: its first byte, its length in bytes, and its line
// (counted from 1).
struct NumberPlace {
  long offset = 0;
  long length = 0;
  int line = 0;
};

class NumberScanner {
 public:
  explicit NumberScanner(std::FILE* stream) : stream_(stream) {}

  // True when a number was read into value.
  bool readInt(int& value);
  bool readFloat(float& value);

  bool failed() const { return failure_ != ScanFailure::None; }
  // Why the first failed read failed, and on which line (counted from 1) its
  // number should have begun.
  ScanFailure failure() const { return failure_; }
  int failureLine() const { return failureLine_; }
  // The number that the last successful read took.
  NumberPlace lastNumber() const { return lastNumber_; }
  // Whether that number was a float beyond the normal float range, read as
  // the largest or the smallest normal float of its sign.
  bool beyondFloatRange() const { return beyondFloatRange_; }
  // The text of that number as written: whole up to kWrittenKept bytes, or
  // its first and last kWrittenEnds bytes around "...". Ends with a NUL.
  static constexpr int kWrittenEnds = 24;
  static constexpr int kWrittenKept = 2 * kWrittenEnds + 3;
  const char* lastNumberText() const { return lastText_; }

  // After the last read: the line on which text other than whitespace is
  // left, or 0 when only whitespace is (the input is read to its end).
  int lineOfTextLeft();

 private:
  static constexpr int kLookahead = 3;  // enough to tell "0x1" from "0xg"

  int peek(int ahead);
  void take();
  void skipWhitespace();
  void fail(ScanFailure why, int line);
  void begin();
  void finish();
  void keepWritten(int c);
  // The parts of a float's text, after its sign.
  struct Significand;
  bool readSignificand(Significand& significand);
  bool readExponent(long long& exponent);

  std::FILE* stream_;
  int pending_[kLookahead] = {};
  int pendingCount_ = 0;
  int line_ = 1;
  long offset_ = 0;
  NumberPlace lastNumber_;
  NumberPlace current_;
  bool beyondFloatRange_ = false;
  // The current number's text: its first bytes, and the ones after them in
  // a ring of the last kWrittenEnds.
  bool writing_ = false;
  char head_[kWrittenKept] = {};
  char tail_[kWrittenEnds] = {};
  long written_ = 0;
  char lastText_[kWrittenKept + 1] = {};
  ScanFailure failure_ = ScanFailure::None;
  int failureLine_ = 0;
};
