/*
 * Reads the bytes of a Markdown lesson into a Lesson, or gives one fault with its line. readLesson
 * decodes the bytes, cuts them into lines and hands them to readLines, which first finds where the
 * steps begin and then has readStep take each range in turn: readHeader reads the fields up to the
 * first blank line, and TextReader the rest. A Fault thrown on the way ends the whole reading and
 * is caught in readLesson. Lines are indexed from 0 inside and reported from 1, which leaves 0
 * free to mean that a step has no collection.
 */
#include "app/lesson_file.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <set>

#include "app/lesson_text.h"
#include "app/shared_facts.h"

namespace {

// As many as a view's link holds.
constexpr long long kMaxViewEvents = 100000;
constexpr const char* kFence = "```";
constexpr std::array<const char*, 8> kFields = {"example", "keys", "orbit", "pan",
                                                "zoom",    "task", "check", "hint"};

// Thrown inside the reader; readLesson turns it into the fault.
struct Fault {
  int line;
  std::string message;
};

bool startsWith(const std::string& text, const char* head) { return text.rfind(head, 0) == 0; }

bool isField(const std::string& name) {
  return std::any_of(kFields.begin(), kFields.end(),
                     [&name](const char* field) { return name == field; });
}

std::string fieldList() {
  std::string list;
  for (const char* field : kFields) list += std::string(list.empty() ? "" : ", ") + field;
  return list;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return lower(c) >= 'a' && lower(c) <= 'z'; }

bool startsWithFolded(const std::string& text, const std::string& head) {
  if (text.size() < head.size()) return false;
  for (std::size_t i = 0; i < head.size(); ++i) {
    if (lower(text[i]) != head[i]) return false;
  }
  return true;
}

// http(s), or an address relative to the page; nothing that could run.
bool isSafeLink(const std::string& href) {
  for (const std::string scheme : {"http://", "https://"}) {
    if (!startsWithFolded(href, scheme) || href.size() == scheme.size()) continue;
    const char next = href[scheme.size()];
    if (spaceAt(href, scheme.size()) == 0 && next != '/' && next != '?' && next != '#') return true;
  }
  std::size_t at = 0;
  // A run of letters, digits, +, . and - that ends in a colon is a scheme, and the accepted http
  // and https addresses have already returned above. So "mailto:a" is refused, while "notes/a:b"
  // passes because the slash comes before the colon.
  if (!href.empty() && isLetter(href[0])) {
    at = 1;
    while (at < href.size() && (isLetter(href[at]) || isDigit(href[at]) || href[at] == '+' ||
                                href[at] == '.' || href[at] == '-')) {
      ++at;
    }
    if (at < href.size() && href[at] == ':') return false;
  }
  // A leading // keeps the page's scheme but names another host, and browsers read a backslash in
  // an http address as a slash, so neither counts as relative here.
  return !startsWith(href, "//") && href.find('\\') == std::string::npos;
}

// The end of a run of characters other than `stop` from `at` (and, with
// `orSpace`, other than white space).
std::size_t runEnd(const std::string& text, std::size_t at, char stop, bool orSpace = false) {
  while (at < text.size() && text[at] != stop && !(orSpace && spaceAt(text, at) != 0)) ++at;
  return at;
}

// The inline that starts at `at`, if one does; `end` is where it ends.
bool inlineAt(const std::string& text, std::size_t at, LessonInline& piece, std::size_t& end) {
  using Kind = LessonInline::Kind;
  if (text.compare(at, 2, "**") == 0) {
    // The first * after the opening must itself begin the closing **. In "**a*" it does not, so
    // the first * stays text and the next position reads "*a*" as emphasis.
    const std::size_t stop = runEnd(text, at + 2, '*');
    if (stop > at + 2 && text.compare(stop, 2, "**") == 0) {
      piece = {Kind::kStrong, text.substr(at + 2, stop - at - 2), ""};
      end = stop + 2;
      return true;
    }
  }
  if (text[at] == '*' || text[at] == '`') {
    const std::size_t stop = runEnd(text, at + 1, text[at]);
    if (stop > at + 1 && stop < text.size()) {
      piece = {text[at] == '*' ? Kind::kEmphasis : Kind::kCode, text.substr(at + 1, stop - at - 1),
               ""};
      end = stop + 1;
      return true;
    }
  }
  if (text[at] == '[') {
    const std::size_t close = runEnd(text, at + 1, ']');
    if (close > at + 1 && close < text.size() && text.compare(close, 2, "](") == 0) {
      // White space ends the address too, so "[a](b c)" stops before the ) and stays plain text.
      const std::size_t stop = runEnd(text, close + 2, ')', true);
      if (stop < text.size() && text[stop] == ')') {
        piece = {Kind::kLink, text.substr(at + 1, close - at - 1),
                 text.substr(close + 2, stop - close - 2)};
        end = stop + 1;
        return true;
      }
    }
  }
  return false;
}

// Emphasis, strong, code and links, not nested: the rest is text.
LessonInlines inlines(const std::string& text, int line) {
  LessonInlines parts;
  // Where the text not yet put into parts begins; it moves on only when a piece is found.
  std::size_t plain = 0;
  for (std::size_t at = 0; at < text.size();) {
    LessonInline piece;
    std::size_t end = 0;
    if (!inlineAt(text, at, piece, end)) {
      // Going on by one byte is enough, as each mark is ASCII and no byte of a longer UTF-8
      // character equals one.
      ++at;
      continue;
    }
    if (piece.kind == LessonInline::Kind::kLink && !isSafeLink(piece.address)) {
      throw Fault{line, "the link \"" + piece.address + "\" is neither http(s) nor relative"};
    }
    if (at > plain)
      parts.push_back({LessonInline::Kind::kText, text.substr(plain, at - plain), ""});
    parts.push_back(piece);
    at = end;
    plain = end;
  }
  if (plain < text.size()) parts.push_back({LessonInline::Kind::kText, text.substr(plain), ""});
  return parts;
}

int pixels(const std::string& value, int line, const std::string& name) {
  const std::size_t first = !value.empty() && (value[0] == '-' || value[0] == '+') ? 1 : 0;
  const bool digits =
      first < value.size() &&
      std::all_of(value.begin() + static_cast<std::ptrdiff_t>(first), value.end(), isDigit);
  // More digits than the bound has are beyond it, whatever they say.
  const std::size_t significant = digits ? value.find_first_not_of('0', first) : std::string::npos;
  // At most seven digits may follow the leading zeros, so strtol stays within even a 32-bit long:
  // "-0012" has two, while "99999999" has eight and is refused without being converted.
  const bool small =
      digits && (significant == std::string::npos || value.size() - significant <= 7);
  const long n = small ? std::strtol(value.c_str(), nullptr, 10) : 0;
  if (!small || std::labs(n) > kMaxDragPixels) {
    const std::string bound = std::to_string(kMaxDragPixels);
    throw Fault{line, name + " wants whole pixels from -" + bound + " to " + bound + ", not \"" +
                          value + "\""};
  }
  return static_cast<int>(n);
}

LessonEvent eventOf(const std::string& name, const std::string& value, int line) {
  LessonEvent event;
  if (name == "keys") {
    for (std::size_t at = 0; at < value.size();) {
      std::size_t length = 0;
      const char32_t code = codePointAt(value, at, length);
      // Each accepted key is one byte, which is why eventFrames can take the length of the string
      // as the number of keys. Going by code points lets the message quote a whole character.
      if (code < 0x20 || code > 0x7e) {
        throw Fault{line,
                    "keys may hold only printable ASCII, not \"" + value.substr(at, length) + "\""};
      }
      at += length;
    }
    event.keys = value;
    return event;
  }
  if (name == "zoom") {
    event.kind = LessonEvent::Kind::kZoom;
    event.dy = pixels(value, line, name);
    return event;
  }
  const std::size_t comma = value.find(',');
  // Exactly one comma: "3" and "1,2,3" fail here, and "3," fails in pixels for its empty half.
  if (comma == std::string::npos || value.find(',', comma + 1) != std::string::npos) {
    throw Fault{line, name + " wants DX,DY, not \"" + value + "\""};
  }
  event.kind = name == "orbit" ? LessonEvent::Kind::kOrbit : LessonEvent::Kind::kPan;
  event.dx = pixels(trimmed(value.substr(0, comma)), line, name);
  event.dy = pixels(trimmed(value.substr(comma + 1)), line, name);
  return event;
}

// A list item's marker and what follows it: "- a", "* a", "1. a".
bool listItem(const std::string& line, bool& ordered, std::string& rest) {
  std::size_t at = 0;
  while (const std::size_t n = spaceAt(line, at)) at += n;
  if (at < line.size() && (line[at] == '-' || line[at] == '*')) {
    ordered = false;
    ++at;
  } else if (at < line.size() && isDigit(line[at])) {
    while (at < line.size() && isDigit(line[at])) ++at;
    if (at >= line.size() || line[at] != '.') return false;
    ordered = true;
    ++at;
  } else {
    return false;
  }
  // The marker needs white space after it, so a line that opens with "**bold**" or "1.5" is not an
  // item, and neither is a lone "-".
  if (spaceAt(line, at) == 0) return false;
  while (const std::size_t n = spaceAt(line, at)) at += n;
  rest = line.substr(at);
  // linesOf cuts at \n alone, so a lone \r or a U+2028 can still stand inside a line; an item that
  // holds one is refused.
  return !holdsLineTerminator(rest);
}

// "name: value" with a name of small letters, if the line is one.
bool fieldOf(const std::string& line, std::string& name, std::string& raw) {
  std::size_t at = 0;
  while (at < line.size() && line[at] >= 'a' && line[at] <= 'z') ++at;
  if (at == 0 || at >= line.size() || line[at] != ':') return false;
  name = line.substr(0, at);
  raw = line.substr(at + 1);
  return !holdsLineTerminator(raw);
}

// The first line after `from` (and before `end`) that closes a fence.
int closingFence(const std::vector<std::string>& lines, int from, int end) {
  for (int at = from + 1; at < end; ++at) {
    // The opening fence must stand at the very start of its line, but the closing one may be
    // indented.
    if (trimmed(lines[at]) == kFence) return at;
  }
  return -1;
}

std::string joinedLines(const std::vector<std::string>& lines, int from, int to, const char* glue) {
  std::string text;
  for (int at = from; at < to; ++at) text += (at == from ? "" : glue) + lines[at];
  return text;
}

// The header's fields, from the line after the heading to the first blank.
int readHeader(const std::vector<std::string>& lines, int start, int end, LessonStep& step,
               std::set<std::string>& seen) {
  int i = start + 1;
  int checkLine = 0;
  for (; i < end && !trimmed(lines[i]).empty(); ++i) {
    std::string name;
    std::string raw;
    if (!fieldOf(lines[i], name, raw) || !isField(name)) {
      throw Fault{i + 1, "\"" + trimmed(lines[i]) + "\" is no field of a step's header (" +
                             fieldList() + "); a blank line ends the header"};
    }
    // keys, orbit, pan and zoom may come again; their events are kept in the order of the file.
    const bool once = name == "example" || name == "task" || name == "check" || name == "hint";
    if (once && seen.count(name) != 0) throw Fault{i + 1, "the step has " + name + " twice"};
    seen.insert(name);
    const std::string value = trimmed(raw);
    if (value.empty()) throw Fault{i + 1, name + " is empty"};
    if (name == "example") {
      step.example = value;
      step.exampleLine = i + 1;
    } else if (name == "task") {
      step.task = value;
    } else if (name == "hint") {
      step.hint = value;
    } else if (name == "check") {
      // Kept because the test for a task waits until the whole header is read: the task may stand
      // below the check.
      checkLine = i + 1;
      std::string error;
      if (!parseLessonCheck(value, step.check, error)) throw Fault{i + 1, "the check: " + error};
    } else {
      step.events.push_back(eventOf(name, value, i + 1));
    }
  }
  if (!step.check.empty() && step.task.empty()) {
    throw Fault{checkLine, "a check needs a task that says what to do"};
  }
  if (eventFrames(step.events) > kMaxViewEvents) {
    throw Fault{step.line,
                "the step plays more than " + std::to_string(kMaxViewEvents) + " keys and drags"};
  }
  // The index of the blank line, or end when the header fills the whole step; TextReader goes on
  // from there.
  return i;
}

// The text of a step, from `i` to the next step: paragraphs, lists and one
// collection block.
class TextReader {
 public:
  TextReader(const std::vector<std::string>& lines, int end, LessonStep& step)
      : lines_(lines), end_(end), step_(step) {}

  // The line of the collection block, 0 for none.
  int read(int from) {
    for (i_ = from; i_ < end_; ++i_) readLine(lines_[i_]);
    close();
    return collectionLine_;
  }

 private:
  void close() {
    // readLine never lets a paragraph and a list be open together, so this adds at most one block.
    // The lines are joined before their marks are read, which lets emphasis or a link's words run
    // across a line break.
    if (!paragraph_.empty()) {
      step_.text.push_back(
          {inlines(joinedLines(paragraph_, 0, static_cast<int>(paragraph_.size()), " "),
                   paragraphLine_),
           {},
           false});
    }
    if (inList_) step_.text.push_back({{}, list_, ordered_});
    paragraph_.clear();
    list_.clear();
    inList_ = false;
  }

  void readFence(const std::string& line) {
    close();
    if (trimmed(line.substr(3)) != "collection") {
      throw Fault{i_ + 1, "the only fenced block of a step is ```collection"};
    }
    if (collectionLine_ != 0) throw Fault{i_ + 1, "the step has two collections"};
    collectionLine_ = i_ + 1;
    const int closing = closingFence(lines_, i_, end_);
    if (closing < 0) throw Fault{i_ + 1, "the collection's ``` is never closed"};
    // Each line is ended by \n alone, even where the file had \r\n; an empty block gives a single
    // \n.
    step_.collection = joinedLines(lines_, i_ + 1, closing, "\n") + "\n";
    // Stands on the closing line, so that the loop in read goes on with the line after the block.
    i_ = closing;
  }

  void readLine(const std::string& line) {
    if (startsWith(line, kFence)) {
      readFence(line);
      return;
    }
    bool ordered = false;
    std::string rest;
    if (trimmed(line).empty()) {
      close();
    } else if (listItem(line, ordered, rest)) {
      // An open paragraph ends at an item without a blank line between them, and a change between
      // bullets and numbers starts a new list.
      if (!paragraph_.empty() || (inList_ && ordered_ != ordered)) close();
      if (!inList_) {
        inList_ = true;
        ordered_ = ordered;
      }
      list_.push_back(inlines(rest, i_ + 1));
    } else if (inList_ && spaceAt(line, 0) != 0) {
      // A list item's text that goes on to the next line.
      LessonInlines more = inlines(trimmed(line), i_ + 1);
      // An item's lines are read one at a time and joined here by a plain space, so unlike in a
      // paragraph a mark cannot run across them.
      list_.back().push_back({LessonInline::Kind::kText, " ", ""});
      list_.back().insert(list_.back().end(), more.begin(), more.end());
    } else {
      if (inList_) close();
      if (startsWith(line, "#")) {
        throw Fault{i_ + 1, "headings other than # (the lesson) and ## (a step) are not read"};
      }
      // Read line by line first, so a bad link is said at its own line.
      inlines(trimmed(line), i_ + 1);
      if (paragraph_.empty()) paragraphLine_ = i_ + 1;
      paragraph_.push_back(trimmed(line));
    }
  }

  const std::vector<std::string>& lines_;
  int end_;
  LessonStep& step_;
  int i_ = 0;
  std::vector<std::string> paragraph_;
  // A link that runs across the paragraph's lines is said at its first.
  int paragraphLine_ = 0;
  std::vector<LessonInlines> list_;
  bool inList_ = false;
  bool ordered_ = false;
  int collectionLine_ = 0;
};

// The header has to be read before the text: it tells where the text begins, and it fills seen,
// which shows whether an example was given. The view must come from exactly one of the example and
// the collection.
LessonStep readStep(const std::vector<std::string>& lines, int start, int end) {
  LessonStep step;
  step.line = start + 1;
  step.title = trimmed(lines[start].substr(3));
  if (step.title.empty()) throw Fault{step.line, "the step has no title after ##"};
  std::set<std::string> seen;
  const int text = readHeader(lines, start, end, step, seen);
  const int collectionLine = TextReader(lines, end, step).read(text);
  if (collectionLine != 0 && seen.count("example") != 0) {
    throw Fault{collectionLine, "the step has both an example and a collection"};
  }
  if (collectionLine == 0 && seen.count("example") == 0) {
    throw Fault{step.line, "the step has no view: an example: line or a ```collection block"};
  }
  return step;
}

// The lines as split(/\r?\n/) gives them.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos;
       begin = end + 1, end = text.find('\n', begin)) {
    // The test end > begin keeps the look back inside this line. One \r goes with its \n, while a
    // \r at the very end of the text stays.
    const std::size_t length = end > begin && text[end - 1] == '\r' ? end - 1 - begin : end - begin;
    lines.push_back(text.substr(begin, length));
  }
  // A text that ends in \n gives a last empty line, and an empty text gives one empty line, so the
  // result is never empty.
  lines.push_back(text.substr(begin));
  return lines;
}

// Finds the start of each step before reading any of them, so a fence left open late in the file
// is reported ahead of a bad field in the first step.
Lesson readLines(const std::vector<std::string>& lines) {
  const int count = static_cast<int>(lines.size());
  int first = 0;
  while (first < count && trimmed(lines[first]).empty()) ++first;
  if (first == count) throw Fault{1, "the file is empty"};
  // The title must begin right after "# ": a line with nothing behind it, or with a second space
  // there, is refused.
  if (!startsWith(lines[first], "# ") || lines[first].size() == 2 ||
      spaceAt(lines[first], 2) != 0) {
    throw Fault{first + 1, "a lesson begins with its title, \"# \" and the title"};
  }
  Lesson lesson;
  lesson.title = trimmed(lines[first].substr(2));
  std::vector<int> starts;
  for (int i = first + 1; i < count; ++i) {
    if (startsWith(lines[i], kFence)) {
      // A collection's lines are the collection's, whatever they hold.
      const int closing = closingFence(lines, i, count);
      if (closing < 0) throw Fault{i + 1, "the collection's ``` is never closed"};
      i = closing;
    } else if (startsWith(lines[i], "## ")) {
      starts.push_back(i);
    } else if (starts.empty() && !trimmed(lines[i]).empty()) {
      throw Fault{i + 1, "after the title come the steps, each \"## \" and its title"};
    }
  }
  if (starts.empty()) throw Fault{first + 1, "the lesson has no step"};
  for (std::size_t k = 0; k < starts.size(); ++k) {
    lesson.steps.push_back(
        readStep(lines, starts[k], k + 1 < starts.size() ? starts[k + 1] : count));
  }
  return lesson;
}

}  // namespace

// The product and the sum are taken in long long, so a very long run of keys is still counted in
// full when readHeader compares it with the limit.
long long eventFrames(const std::vector<LessonEvent>& events) {
  long long frames = 0;
  for (const LessonEvent& event : events) {
    frames += event.kind == LessonEvent::Kind::kKeys
                  ? kFramesPerKey * static_cast<long long>(event.keys.size())
                  : kFramesPerDrag;
  }
  return frames;
}

bool readLesson(const std::string& bytes, Lesson& lesson, LessonFault& fault) {
  std::string text = decodedAsBrowser(bytes);
  // The decoder leaves a byte order mark in place; if kept, it would stand before "# " and the
  // title line would be refused.
  if (startsWith(text, "\xEF\xBB\xBF")) text.erase(0, 3);
  try {
    // lesson is assigned only once readLines has returned, so a fault leaves it as it was.
    lesson = readLines(linesOf(text));
  } catch (const Fault& error) {
    fault = {error.line, error.message};
    return false;
  }
  return true;
}
