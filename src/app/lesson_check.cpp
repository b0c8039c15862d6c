/*
 * Turns the text of a lesson's check into a list of conditions by cutting it in two stages.
 * parseLessonCheck splits the text at the word "and", splits each part into words, and takes the
 * first word that is an operator as the middle: the words before it must name a quantity, and one
 * number must follow it. Operators are compared as whole words, so one needs white space on both
 * sides. Reading stops at the first bad condition, with a message that quotes it.
 */
#include "app/lesson_check.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "app/lesson_text.h"

namespace {

constexpr std::array<const char*, 6> kOps = {"==", "!=", "<=", ">=", "<", ">"};
constexpr std::array<const char*, 4> kSingle = {"step", "meridian", "meridians", "records"};
// The widest record (Rotate, SteppedRotate) has seven parameters.
constexpr int kMaxParam = 7;

bool isOp(const std::string& word) {
  return std::any_of(kOps.begin(), kOps.end(), [&word](const char* op) { return word == op; });
}

std::string opList() {
  std::string list;
  for (const char* op : kOps) list += std::string(list.empty() ? "" : " ") + op;
  return list;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// 1 to 999999 without a leading zero; 0 for none.
int countOf(const std::string& word) {
  // At most six digits keep the value within what atoi can return; 007 and 1000000 both count as
  // none.
  if (word.empty() || word.size() > 6 || word[0] == '0') return 0;
  if (!std::all_of(word.begin(), word.end(), isDigit)) return 0;
  return std::atoi(word.c_str());
}

// The axes of a vector quantity's group, "" when `group` is none.
std::string axesOf(const std::string& group) {
  if (group == "vector") return "xyzq";
  if (group == "qaxis" || group == "eye") return "xyz";
  return "";
}

// The quantity that `words` name, "" for none.
std::string quantityOf(const std::vector<std::string>& words) {
  if (words.size() == 1) {
    const std::string& word = words[0];
    if (std::find(kSingle.begin(), kSingle.end(), word) != kSingle.end()) return word;
    // Without a dot, substr takes the whole word, so a bare "vector" reaches the axis test with an
    // empty axis and is refused, as "vector.xy" is for its two letters.
    const std::size_t dot = word.find('.');
    const std::string axes = axesOf(word.substr(0, dot));
    if (!axes.empty()) {
      const std::string axis = dot == std::string::npos ? "" : word.substr(dot + 1);
      return axis.size() == 1 && axes.find(axis) != std::string::npos ? word : "";
    }
  }
  if (words.size() < 3 || words[0] != "record") return "";
  const int n = countOf(words[1]);
  if (n == 0) return "";
  if (words.size() == 3 && (words[2] == "type" || words[2] == "angle")) {
    return "record " + std::to_string(n) + " " + words[2];
  }
  const int k = words.size() == 4 && words[2] == "param" ? countOf(words[3]) : 0;
  if (k != 0 && k <= kMaxParam)
    return "record " + std::to_string(n) + " param " + std::to_string(k);
  return "";
}

// [-+]? (digits [. digits?] | . digits) ([eE] [-+]? digits)?
bool isNumber(const std::string& word) {
  // Steps over one sign. This test of the shape comes before strtod, which would also take inf,
  // nan and hexadecimal.
  std::size_t at = word.empty() || (word[0] != '-' && word[0] != '+') ? 0 : 1;
  const auto digits = [&word, &at] {
    const std::size_t from = at;
    while (at < word.size() && isDigit(word[at])) ++at;
    return at - from;
  };
  const std::size_t whole = digits();
  std::size_t fraction = 0;
  if (at < word.size() && word[at] == '.') {
    ++at;
    fraction = digits();
  }
  // "1." and ".5" have digits on one side of the point and pass; a lone point or sign has none.
  if (whole == 0 && fraction == 0) return false;
  if (at < word.size() && (word[at] == 'e' || word[at] == 'E')) {
    ++at;
    if (at < word.size() && (word[at] == '-' || word[at] == '+')) ++at;
    if (digits() == 0) return false;
  }
  return at == word.size();
}

// The parts between "and"s with white space on both sides.
std::vector<std::string> conditionsOf(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t begin = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t runStart = at;
    std::size_t runEnd = at;
    while (const std::size_t n = spaceAt(text, runEnd)) runEnd += n;
    if (runEnd == runStart) {
      std::size_t length = 0;
      codePointAt(text, at, length);
      at += length;
      continue;
    }
    // White space at the end of the text finds no "and": compare sees an empty rest there, and
    // spaceAt gives 0 past the end.
    std::size_t after = runEnd + 3;
    if (text.compare(runEnd, 3, "and") == 0 && spaceAt(text, after) != 0) {
      while (const std::size_t n = spaceAt(text, after)) after += n;
      parts.push_back(text.substr(begin, runStart - begin));
      // The white space after "and" is used up here, so it cannot open another one: "a and and b"
      // gives "a" and "and b".
      begin = after;
      at = after;
    } else {
      at = runEnd;
    }
  }
  parts.push_back(text.substr(begin));
  return parts;
}

std::string joined(const std::vector<std::string>& words, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += (i == 0 ? "" : " ") + words[i];
  return text;
}

}  // namespace

// check is emptied first and grows as conditions pass, so after a false return it can still hold
// those before the bad one.
bool parseLessonCheck(const std::string& text, LessonCheck& check, std::string& error) {
  check.clear();
  for (const std::string& raw : conditionsOf(trimmed(text))) {
    const std::string part = trimmed(raw);
    const std::vector<std::string> words = wordsOf(part);
    const auto op = std::find_if(words.begin(), words.end(), isOp);
    if (op == words.end()) {
      error = "\"" + part + "\" compares nothing: it needs one of " + opList();
      return false;
    }
    const std::size_t at = static_cast<std::size_t>(op - words.begin());
    const std::string quantity = quantityOf(std::vector<std::string>(words.begin(), op));
    if (quantity.empty()) {
      error = "\"" + joined(words, at) +
              "\" is no quantity of the report (step, meridian, meridians, records, vector.x to "
              "vector.q, qaxis.x to qaxis.z, eye.x to eye.z, record N type, record N angle, "
              "record N param K)";
      return false;
    }
    // Exactly one word may follow the operator: "step == 1 2" and "step ==" both fail here, the
    // second before words[at + 1] is read.
    if (at + 2 != words.size() || !isNumber(words[at + 1])) {
      error = "\"" + part + "\" must end in one number after " + *op;
      return false;
    }
    check.push_back({quantity, *op, std::strtod(words[at + 1].c_str(), nullptr)});
  }
  return true;
}
