#include "affine/number_scanner.h"

#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <system_error>

namespace {

bool isSpace(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDecimalDigit(int c) { return c >= '0' && c <= '9'; }

bool isDigitOfBase(int c, int base) {
  switch (base) {
    case 8:
      return c >= '0' && c <= '7';
    case 16:
      return isDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    default:
      return isDecimalDigit(c);
  }
}

// Far beyond any exponent a float can reach, yet small enough that sums of
// two never overflow.
constexpr long long kExponentLimit = 1000000000;

long long clampExponent(long long exponent) {
  if (exponent > kExponentLimit) return kExponentLimit;
  if (exponent < -kExponentLimit) return -kExponentLimit;
  return exponent;
}

}  // namespace

int NumberScanner::peek(int ahead) {
  while (pendingCount_ <= ahead) {
    pending_[pendingCount_++] = std::getc(stream_);
  }
  return pending_[ahead];
}

void NumberScanner::take() {
  if (writing_) keepWritten(peek(0));
  if (peek(0) == '\n') ++line_;
  ++offset_;
  for (int i = 1; i < pendingCount_; ++i) {
    pending_[i - 1] = pending_[i];
  }
  --pendingCount_;
}

void NumberScanner::skipWhitespace() {
  while (isSpace(peek(0))) take();
}

// A number begins at the next byte; it is the last number once its read
// has succeeded.
void NumberScanner::begin() {
  current_ = {offset_, 0, line_};
  writing_ = true;
  written_ = 0;
}

void NumberScanner::keepWritten(int c) {
  const char byte = static_cast<char>(c);
  if (written_ < kWrittenKept) {
    head_[written_] = byte;
  } else {
    tail_[(written_ - kWrittenKept) % kWrittenEnds] = byte;
  }
  ++written_;
}

void NumberScanner::finish() {
  current_.length = offset_ - current_.offset;
  lastNumber_ = current_;
  beyondFloatRange_ = false;
  writing_ = false;
  if (written_ <= kWrittenKept) {
    std::memcpy(lastText_, head_, static_cast<std::size_t>(written_));
    lastText_[written_] = '\0';
    return;
  }
  // The first kWrittenEnds bytes, "...", and the last kWrittenEnds: the
  // last ones come from the head where it still holds them.
  char* to = lastText_;
  std::memcpy(to, head_, kWrittenEnds);
  to += kWrittenEnds;
  std::memcpy(to, "...", 3);
  to += 3;
  for (long k = written_ - kWrittenEnds; k < written_; ++k) {
    *to++ = k < kWrittenKept ? head_[k] : tail_[(k - kWrittenKept) % kWrittenEnds];
  }
  *to = '\0';
}

int NumberScanner::lineOfTextLeft() {
  skipWhitespace();
  return peek(0) == EOF ? 0 : line_;
}

void NumberScanner::fail(ScanFailure why, int line) {
  writing_ = false;
  failure_ = why;
  failureLine_ = line;
}

bool NumberScanner::readInt(int& value) {
  if (failed()) return false;
  skipWhitespace();
  if (peek(0) == EOF) {
    fail(ScanFailure::EndOfInput, line_);
    return false;
  }
  const int startLine = line_;
  begin();
  bool negative = false;
  bool hasSign = false;
  if (peek(0) == '+' || peek(0) == '-') {
    negative = peek(0) == '-';
    hasSign = true;
    take();
  }
  if (!isDecimalDigit(peek(0))) {
    value = 0;
    fail(hasSign ? ScanFailure::Malformed : ScanFailure::NotANumber, startLine);
    return false;
  }

  int base = 10;
  if (peek(0) == '0') {
    // "0x" counts as a prefix only when a hexadecimal digit follows; "0xg"
    // is the number 0 followed by "xg".
    if ((peek(1) == 'x' || peek(1) == 'X') && isDigitOfBase(peek(2), 16)) {
      take();
      take();
      base = 16;
    } else {
      base = 8;
    }
  }

  // Leading zeros carry nothing, so any length fits; more significant digits
  // than this are far beyond 32 bits in every base.
  constexpr int kMaxDigits = 24;
  char digits[kMaxDigits];
  int digitCount = 0;
  bool tooLong = false;
  while (isDigitOfBase(peek(0), base)) {
    const char c = static_cast<char>(peek(0));
    take();
    if (digitCount == 0 && c == '0') continue;
    if (digitCount < kMaxDigits) {
      digits[digitCount++] = c;
    } else {
      tooLong = true;
    }
  }

  long long magnitude = 0;
  bool inRange = !tooLong;
  if (inRange && digitCount > 0) {
    const std::from_chars_result result =
        std::from_chars(digits, digits + digitCount, magnitude, base);
    inRange = result.ec == std::errc();
  }
  const long long signedValue = negative ? -magnitude : magnitude;
  if (!inRange || signedValue > INT_MAX || signedValue < INT_MIN) {
    value = negative ? INT_MIN : INT_MAX;
    fail(ScanFailure::OutOfRange, startLine);
    return false;
  }
  value = static_cast<int>(signedValue);
  finish();
  return true;
}

// The value is 0.D x 10^exponent, D the significant digits kept. Digits
// beyond what any correct rounding can depend on are dropped; a non-zero
// one among them leaves a trailing 1, which keeps the rounding direction.
struct NumberScanner::Significand {
  static constexpr int kMaxDigits = 800;
  // Left unset past "0.": this is made for every float read.
  Significand() {
    text[0] = '0';
    text[1] = '.';
  }

  char text[kMaxDigits + 32];
  int length = 2;
  bool significant = false;
  bool droppedNonZero = false;
  long long exponent = 0;

  // The float nearest the value, once the text is read; one beyond the
  // float range becomes the largest or the smallest normal float, and
  // `beyond` says so.
  float nearestFloat(bool& beyond) {
    if (droppedNonZero) text[length++] = '1';
    text[length++] = 'e';
    const char* end = std::to_chars(text + length, text + sizeof text, exponent).ptr;
    float magnitude = 0.0f;
    const std::from_chars_result converted = std::from_chars(text, end, magnitude);
    beyond = true;
    if (converted.ec == std::errc::result_out_of_range) {
      // 0.D with D non-zero lies in [0.1, 1): the exponent says which way.
      return exponent > 0 ? FLT_MAX : FLT_MIN;
    }
    if (std::isinf(magnitude)) return FLT_MAX;
    if (magnitude < FLT_MIN) return FLT_MIN;
    beyond = false;
    return magnitude;
  }
};

// The digits and the point; false when there is no digit.
bool NumberScanner::readSignificand(Significand& s) {
  bool anyDigit = false;
  bool seenPoint = false;
  for (;;) {
    const int c = peek(0);
    if (c == '.' && !seenPoint) {
      seenPoint = true;
      take();
      continue;
    }
    if (!isDecimalDigit(c)) break;
    take();
    anyDigit = true;
    if (!s.significant && c == '0') {
      if (seenPoint) s.exponent = clampExponent(s.exponent - 1);
      continue;
    }
    s.significant = true;
    if (!seenPoint) s.exponent = clampExponent(s.exponent + 1);
    if (s.length - 2 < Significand::kMaxDigits) {
      s.text[s.length++] = static_cast<char>(c);
    } else if (c != '0') {
      s.droppedNonZero = true;
    }
  }
  return anyDigit;
}

// An "e" or "E" part, added to `exponent`; false when its digits are missing.
bool NumberScanner::readExponent(long long& exponent) {
  if (peek(0) != 'e' && peek(0) != 'E') return true;
  take();
  bool negativeExponent = false;
  if (peek(0) == '+' || peek(0) == '-') {
    negativeExponent = peek(0) == '-';
    take();
  }
  if (!isDecimalDigit(peek(0))) return false;
  long long written = 0;
  while (isDecimalDigit(peek(0))) {
    written = clampExponent(written * 10 + (peek(0) - '0'));
    take();
  }
  exponent = clampExponent(exponent + (negativeExponent ? -written : written));
  return true;
}

bool NumberScanner::readFloat(float& value) {
  if (failed()) return false;
  skipWhitespace();
  const int first = peek(0);
  if (first == EOF) {
    fail(ScanFailure::EndOfInput, line_);
    return false;
  }
  if (!isDecimalDigit(first) && first != '+' && first != '-' && first != '.' && first != 'e' &&
      first != 'E') {
    fail(ScanFailure::NotANumber, line_);  // nothing consumed
    return false;
  }
  const int startLine = line_;
  begin();

  bool negative = false;
  if (first == '+' || first == '-') {
    negative = first == '-';
    take();
  }
  Significand significand;
  if (!readSignificand(significand) || !readExponent(significand.exponent)) {
    fail(ScanFailure::Malformed, startLine);
    return false;
  }
  if (!significand.significant) {
    value = negative ? -0.0f : 0.0f;
    finish();
    return true;
  }
  bool beyond = false;
  const float magnitude = significand.nearestFloat(beyond);
  value = negative ? -magnitude : magnitude;
  finish();
  beyondFloatRange_ = beyond;
  return true;
}
