// A lesson file's text as the page reads it: its bytes decoded as a browser
// decodes UTF-8 (a byte that is not part of a character becomes U+FFFD), and
// white space as JavaScript's trim() and \s see it. The C++ reader and the
// page's then agree on every line, title and message of one file.
#pragma once

#include <string>
#include <vector>

// `bytes` as UTF-8, each maximal ill-formed piece replaced by U+FFFD.
std::string decodedAsBrowser(const std::string& bytes);

// The code point that starts at `at` and its length in bytes; `text` is
// well-formed UTF-8.
char32_t codePointAt(const std::string& text, std::size_t at, std::size_t& length);

// JavaScript's white space and line ends (\s).
bool isScriptSpace(char32_t c);
// What JavaScript's '.' does not match.
bool isLineTerminator(char32_t c);

// The length in bytes of the white space that starts at `at` (0 for none).
std::size_t spaceAt(const std::string& text, std::size_t at);

// `text` without white space at either end, as trim().
std::string trimmed(const std::string& text);

// The words of `text` between runs of white space, none empty.
std::vector<std::string> wordsOf(const std::string& text);

// Whether `text` holds a line terminator other than \n (a lone \r), which
// '.' in the page's patterns does not match.
bool holdsLineTerminator(const std::string& text);
