// std::from_chars for float, which the C++ library of Debian's emscripten
// (libc++ 14) lacks; the build puts this header before every source of the
// core that reads numbers.
#pragma once

#include <charconv>

namespace std {

// As the standard's: no leading blank or '+'; `value` is left as it is when
// nothing matches or the result is out of float's range.
from_chars_result from_chars(const char* first, const char* last, float& value,
                             chars_format format = chars_format::general);

}  // namespace std
