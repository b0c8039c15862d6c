#include "float_from_chars.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace std {

// strtof rounds correctly (musl) and takes the same decimal forms; what it
// takes beyond them (leading blanks and '+', hexadecimal) is kept from it.
from_chars_result from_chars(const char* first, const char* last, float& value,
                             chars_format format) {
  const std::string text(first, last);
  const char* start = text.c_str();
  const char* body = *start == '-' ? start + 1 : start;
  const bool decimalStart = (*body >= '0' && *body <= '9') || *body == '.';
  const bool word = *body == 'i' || *body == 'I' || *body == 'n' || *body == 'N';
  if (!(decimalStart || word) || format == chars_format::hex)
    return {first, errc::invalid_argument};

  // "0x..." is the number 0 followed by other text.
  if (body[0] == '0' && (body[1] == 'x' || body[1] == 'X')) {
    value = start == body ? 0.0f : -0.0f;
    return {first + (body - start) + 1, errc()};
  }

  char* end = nullptr;
  errno = 0;
  const float parsed = std::strtof(start, &end);
  if (end == start) return {first, errc::invalid_argument};
  const char* stop = first + (end - start);
  // Overflow to infinity and underflow to zero are out of range;
  // a subnormal result is not.
  if (errno == ERANGE && (std::isinf(parsed) || parsed == 0.0f)) {
    return {stop, errc::result_out_of_range};
  }
  value = parsed;
  return {stop, errc()};
}

}  // namespace std
