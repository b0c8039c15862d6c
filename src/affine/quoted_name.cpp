/*
 * Decides whether a name can be printed on one line as it stands and, when it cannot, rewrites it
 * with C escapes. Both public functions rest on one scan that measures the character at a
 * position, where a length of 0 marks a byte to escape. After such a byte the scan moves on by
 * one, so decoding starts afresh at the very next byte.
 */
#include "affine/quoted_name.h"

#include <cstddef>

namespace {

// The length of the UTF-8 sequence of a printable character at `at`, or 0
// for a control character or a byte that begins no valid sequence.
std::size_t printableLength(const std::string& text, std::size_t at) {
  const auto byte = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char first = byte(at);
  if (first < 0x20 || first == 0x7f) return 0;
  if (first < 0x80) return 1;
  std::size_t length = 0;
  unsigned int code = 0;
  unsigned int lowest = 0;
  if ((first & 0xe0) == 0xc0) {
    length = 2;
    code = first & 0x1fu;
    lowest = 0x80;
  } else if ((first & 0xf0) == 0xe0) {
    length = 3;
    code = first & 0x0fu;
    lowest = 0x800;
  } else if ((first & 0xf8) == 0xf0) {
    length = 4;
    code = first & 0x07u;
    lowest = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the text is invalid; this check also keeps the loop below
  // inside the string.
  if (at + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(at + k) & 0xc0) != 0x80) return 0;
    code = (code << 6) | (byte(at + k) & 0x3fu);
  }
  // A code must need its length: C0 AF decodes to 0x2f, below the 0x80 where two-byte sequences
  // start, so it is refused.
  const bool overlong = code < lowest;
  const bool surrogate = code >= 0xd800 && code <= 0xdfff;
  const bool c1Control = code >= 0x80 && code <= 0x9f;
  if (overlong || surrogate || c1Control || code > 0x10ffff) return 0;
  return length;
}

bool needsQuoting(const std::string& name) {
  for (std::size_t at = 0; at < name.size();) {
    const std::size_t length = printableLength(name, at);
    if (length == 0) return true;
    at += length;
  }
  return false;
}

void appendEscaped(std::string& quoted, unsigned char byte) {
  switch (byte) {
    case '\a':
      quoted += "\\a";
      return;
    case '\b':
      quoted += "\\b";
      return;
    case '\t':
      quoted += "\\t";
      return;
    case '\n':
      quoted += "\\n";
      return;
    case '\v':
      quoted += "\\v";
      return;
    case '\f':
      quoted += "\\f";
      return;
    case '\r':
      quoted += "\\r";
      return;
    default:
      // Always three digits, so that a digit after it is not taken in.
      quoted += '\\';
      // The top two bits, then three and three: 0x1b gives 0, 3, 3.
      quoted += static_cast<char>('0' + ((byte >> 6) & 7));
      quoted += static_cast<char>('0' + ((byte >> 3) & 7));
      quoted += static_cast<char>('0' + (byte & 7));
  }
}

}  // namespace

std::string quotedName(const std::string& name) {
  if (!needsQuoting(name)) return name;
  std::string quoted = "$'";
  for (std::size_t at = 0; at < name.size();) {
    const std::size_t length = printableLength(name, at);
    if (length == 0) {
      appendEscaped(quoted, static_cast<unsigned char>(name[at]));
      ++at;
      continue;
    }
    // Inside the quotes a bare ' would end the word and a bare backslash would start an escape.
    if (name[at] == '\'' || name[at] == '\\') quoted += '\\';
    quoted.append(name, at, length);
    at += length;
  }
  return quoted + "'";
}

std::string quotedWord(const std::string& word) {
  return needsQuoting(word) ? quotedName(word) : "'" + word + "'";
}
