/*
 * Decodes a lesson's bytes to text and cuts that text at what a browser's script counts as white
 * space. decodedAsBrowser comes first and leaves well-formed UTF-8; codePointAt relies on that and
 * takes a character's length from its first byte alone. spaceAt builds on codePointAt, and trimmed
 * and wordsOf on both. They step by whole characters, since white space such as U+3000 takes three
 * bytes.
 */
#include "app/lesson_text.h"

namespace {

constexpr const char* kReplacement = "\xEF\xBF\xBD";

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // The high bits go into the lead byte and the low six into the next: U+00E9 gives 0xC0 | 3 and
    // 0x80 | 0x29, the bytes C3 A9.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

// The decoder of the Encoding Standard, which TextDecoder and File.text() use.
std::string decodedAsBrowser(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  char32_t code = 0;
  int needed = 0;
  int seen = 0;
  unsigned lower = 0x80;
  unsigned upper = 0xBF;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const unsigned byte = static_cast<unsigned char>(bytes[i]);
    if (needed == 0) {
      if (byte < 0x80) {
        out += static_cast<char>(byte);
      } else if (byte >= 0xC2 && byte <= 0xDF) {
        needed = 1;
        code = byte & 0x1F;
      } else if (byte >= 0xE0 && byte <= 0xEF) {
        // A narrower range for the second byte shuts out overlong forms after E0 and surrogates
        // after ED. Below, F0 and F4 do the same for overlong forms and for values above U+10FFFF.
        lower = byte == 0xE0 ? 0xA0 : 0x80;
        upper = byte == 0xED ? 0x9F : 0xBF;
        needed = 2;
        code = byte & 0xF;
      } else if (byte >= 0xF0 && byte <= 0xF4) {
        lower = byte == 0xF0 ? 0x90 : 0x80;
        upper = byte == 0xF4 ? 0x8F : 0xBF;
        needed = 3;
        code = byte & 0x7;
      } else {
        out += kReplacement;
      }
      continue;
    }
    if (byte < lower || byte > upper) {
      // The byte starts afresh.
      code = 0;
      needed = 0;
      seen = 0;
      lower = 0x80;
      upper = 0xBF;
      out += kReplacement;
      // needed is 0 by now, so the loop reads this byte again as a first byte: E2 82 41 gives one
      // replacement and then "A".
      --i;
      continue;
    }
    lower = 0x80;
    upper = 0xBF;
    code = (code << 6) | (byte & 0x3F);
    if (++seen == needed) {
      appendUtf8(out, code);
      code = 0;
      needed = 0;
      seen = 0;
    }
  }
  if (needed != 0) out += kReplacement;
  return out;
}

char32_t codePointAt(const std::string& text, std::size_t at, std::size_t& length) {
  const unsigned lead = static_cast<unsigned char>(text[at]);
  length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  // Keeps the loop below within the text. at must be less than text.size(); length is then at
  // least 1, so a caller that adds it moves forward.
  if (at + length > text.size()) length = text.size() - at;
  char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0xF : lead & 7;
  for (std::size_t k = 1; k < length; ++k) {
    c = (c << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3F);
  }
  return c;
}

bool isLineTerminator(char32_t c) { return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029; }

bool isScriptSpace(char32_t c) {
  return c == ' ' || (c >= 0x09 && c <= 0x0D) || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000 || c == 0xFEFF;
}

std::size_t spaceAt(const std::string& text, std::size_t at) {
  std::size_t length = 0;
  // Gives 0 at or past the end as well, which is what ends the loops that skip white space.
  return at < text.size() && isScriptSpace(codePointAt(text, at, length)) ? length : 0;
}

std::string trimmed(const std::string& text) {
  std::size_t begin = 0;
  while (const std::size_t n = spaceAt(text, begin)) begin += n;
  std::size_t end = begin;
  for (std::size_t at = begin; at < text.size();) {
    const std::size_t n = spaceAt(text, at);
    if (n == 0) {
      std::size_t length = 0;
      codePointAt(text, at, length);
      at += length;
      // Moves only past a character that is not white space, so inner spaces stay and trailing
      // ones fall off: " a b " gives "a b".
      end = at;
    } else {
      at += n;
    }
  }
  return text.substr(begin, end - begin);
}

std::vector<std::string> wordsOf(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (std::size_t at = 0; at < text.size();) {
    if (const std::size_t n = spaceAt(text, at)) {
      // Without this test, leading white space or a run of it would add empty words.
      if (!word.empty()) words.push_back(word);
      word.clear();
      at += n;
      continue;
    }
    std::size_t length = 0;
    codePointAt(text, at, length);
    word += text.substr(at, length);
    at += length;
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

bool holdsLineTerminator(const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = 0;
    if (isLineTerminator(codePointAt(text, at, length))) return true;
    at += length;
  }
  return false;
}
