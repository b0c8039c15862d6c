/*
 * Builds a PDF with a page for each step that has a picture. The picture's page becomes a form
 * XObject whose box decides its scale, and one Typesetter then moves down the page setting head,
 * title, text, task and hint around it. That layout is repeated at smaller sizes until it fits,
 * and only the last one is turned into content operators. Text becomes WinAnsi bytes before it is
 * measured, because widths and page fonts both go by those bytes. The source PDFs stay open until
 * the finished document is in memory.
 */
#include "outputs/lesson_handout.h"

// Only the new interfaces of qpdf 11, without its older pointer type.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <array>
#include <exception>
#include <memory>
#include <optional>

#include "app/lesson_text.h"
#include "outputs/compact_pdf.h"
#include "outputs/pdf_standard_fonts.h"
#include "outputs/source_date.h"

namespace {

// A4 in points, with margins of about 2 cm.
constexpr double kPageWidth = 595.0;
constexpr double kPageHeight = 842.0;
constexpr double kMargin = 56.0;
constexpr double kTextWidth = kPageWidth - 2 * kMargin;
// The picture at most the text's width, at the window's shape.
constexpr double kPictureHeight = kTextWidth * 3.0 / 4.0;
constexpr double kHeadSize = 9.0;
constexpr double kTitleSize = 16.0;
// The text's size, and the smallest it is set at before the page grows.
constexpr double kTextSize = 11.0;
constexpr double kSmallestTextSize = 7.0;
constexpr double kLeading = 1.35;
constexpr double kGrey = 0.35;
// A font's place here gives its resource name, /F1 to /F4, in both fontResources and contentOf, so
// a font used by a run has to be listed.
constexpr std::array<StandardFont, 4> kFonts = {
    StandardFont::kHelvetica, StandardFont::kHelveticaBold, StandardFont::kHelveticaOblique,
    StandardFont::kCourier};

// Text in one font, in WinAnsi's bytes.
struct Run {
  StandardFont font = StandardFont::kHelvetica;
  std::string text;
};

// A run set on the page: its baseline's start, its size and its grey.
struct PlacedRun {
  Run run;
  double x = 0.0;
  // Measured up from the page's bottom edge, as PDF does.
  double y = 0.0;
  double size = 0.0;
  double grey = 0.0;
};

std::string winAnsiOf(const std::string& utf8) {
  std::string bytes;
  for (std::size_t at = 0; at < utf8.size();) {
    std::size_t length = 0;
    const char32_t c = codePointAt(utf8, at, length);
    // Every white space is a space to break a line at; a no-break space stays.
    bytes += static_cast<char>(isScriptSpace(c) && c != 0xA0 ? ' ' : winAnsiCode(c));
    // codePointAt has to report a length of at least 1, or the loop would not advance.
    at += length;
  }
  return bytes;
}

double widthOf(const Run& run, double size) {
  int units = 0;
  for (const char c : run.text) units += standardFontWidth(run.font, static_cast<unsigned char>(c));
  return units * size / 1000.0;
}

// Adds no space between pieces, so a full stop that follows an emphasised word stays attached to
// it when lines are broken.
std::vector<Run> runsOf(const LessonInlines& inlines) {
  using Kind = LessonInline::Kind;
  std::vector<Run> runs;
  for (const LessonInline& piece : inlines) {
    switch (piece.kind) {
      case Kind::kEmphasis:
        runs.push_back({StandardFont::kHelveticaOblique, winAnsiOf(piece.text)});
        break;
      case Kind::kStrong:
        runs.push_back({StandardFont::kHelveticaBold, winAnsiOf(piece.text)});
        break;
      case Kind::kCode:
        runs.push_back({StandardFont::kCourier, winAnsiOf(piece.text)});
        break;
      case Kind::kLink:
        // On paper a link is its words and where it leads.
        runs.push_back({StandardFont::kHelvetica, winAnsiOf(piece.text) + " ("});
        runs.push_back({StandardFont::kCourier, winAnsiOf(piece.address)});
        runs.push_back({StandardFont::kHelvetica, ")"});
        break;
      default:
        runs.push_back({StandardFont::kHelvetica, winAnsiOf(piece.text)});
    }
  }
  return runs;
}

// The runs between two spaces.
using Word = std::vector<Run>;

// A word may span several runs: "see ", a strong "this" and a plain "." give two words, the second
// made of two runs. Leading, trailing and repeated spaces make no empty words.
std::vector<Word> wordsOf(const std::vector<Run>& runs) {
  std::vector<Word> words(1);
  for (const Run& run : runs) {
    std::size_t begin = 0;
    // Goes one past the end, so that a run's last piece is kept though no space closes it. Its
    // word stays open for the next run to continue.
    for (std::size_t at = 0; at <= run.text.size(); ++at) {
      if (at < run.text.size() && run.text[at] != ' ') continue;
      if (at > begin) words.back().push_back({run.font, run.text.substr(begin, at - begin)});
      if (at < run.text.size() && !words.back().empty()) words.emplace_back();
      begin = at + 1;
    }
  }
  // Only the last word can be empty, after a trailing space or when there was no text at all.
  if (words.back().empty()) words.pop_back();
  return words;
}

double widthOf(const Word& word, double size) {
  double width = 0.0;
  for (const Run& run : word) width += widthOf(run, size);
  return width;
}

// A word wider than a line, cut into pieces that fit.
std::vector<Word> cutToFit(const Word& word, double width, double size) {
  std::vector<Word> pieces(1);
  double used = 0.0;
  for (const Run& run : word) {
    for (const char c : run.text) {
      const double w = standardFontWidth(run.font, static_cast<unsigned char>(c)) * size / 1000.0;
      // Characters 6 wide in a line of 20 go three to a piece, since a fourth would reach 24. The
      // test on `used` lets a character wider than the line have a piece of its own, with no empty
      // piece before it.
      if (used + w > width && used > 0.0) {
        pieces.emplace_back();
        used = 0.0;
      }
      Word& piece = pieces.back();
      if (piece.empty() || piece.back().font != run.font) piece.push_back({run.font, ""});
      piece.back().text += c;
      used += w;
    }
  }
  return pieces;
}

// Sets text line by line from the top down.
class Typesetter {
 public:
  // y_ is the baseline last set, not the next one. set() steps down before it writes, so `top` has
  // to lie one line above the first baseline wanted.
  explicit Typesetter(double top) : y_(top) {}

  double y() const { return y_; }
  void skip(double height) { y_ -= height; }
  const std::vector<PlacedRun>& placed() const { return placed_; }

  // `runs` broken into lines from x to the text's right edge.
  void set(const std::vector<Run>& runs, double x, double size, double grey = 0.0) {
    const double right = kMargin + kTextWidth;
    std::vector<Word> words;
    // Overlong words are cut before lines are filled. Two pieces of one word never share a line
    // with a space between them, because a piece was ended only where the next character no longer
    // fitted.
    for (const Word& word : wordsOf(runs)) {
      const std::vector<Word> pieces = widthOf(word, size) > right - x
                                           ? cutToFit(word, right - x, size)
                                           : std::vector<Word>{word};
      words.insert(words.end(), pieces.begin(), pieces.end());
    }
    double at = x;
    // False at the start of each call, so new text never joins a run that place() or an earlier
    // set() left last in placed_.
    bool lineBegun = false;
    for (const Word& word : words) {
      const double space = lineBegun ? widthOf(Run{placed_.back().run.font, " "}, size) : 0.0;
      // Clearing the flag sends the word to the new-line branch below. The right edge is at 539,
      // so after a space of 3 at 497 a word 40 wide would end at 540 and moves down.
      if (lineBegun && at + space + widthOf(word, size) > right) lineBegun = false;
      if (!lineBegun) {
        y_ -= size * kLeading;
        at = x;
      } else {
        // The space in the font of the word before it, as wide as it is set.
        placed_.back().run.text += ' ';
        at += widthOf(Run{placed_.back().run.font, " "}, size);
      }
      for (const Run& run : word) {
        // Neighbouring runs of one font on a line are merged. The check of lineBegun comes first
        // and keeps a new line's first run from being added to the line above.
        const bool joins = lineBegun && placed_.back().run.font == run.font;
        if (joins) {
          placed_.back().run.text += run.text;
        } else {
          placed_.push_back({run, at, y_, size, grey});
        }
        at += widthOf(run, size);
        lineBegun = true;
      }
    }
  }

  // A run at its own place, not broken: on the line last set, or with
  // `below`, on the next line's baseline.
  void place(const Run& run, double x, double size, double grey = 0.0, bool below = false) {
    // y_ is left alone, so with `below` a following set() of the same size puts its first line on
    // this very baseline.
    placed_.push_back({run, x, below ? y_ - size * kLeading : y_, size, grey});
  }

 private:
  double y_;
  std::vector<PlacedRun> placed_;
};

// The picture's place on the page: its box (BBox) scaled into the room.
struct PicturePlace {
  double scale = 1.0;
  double x = 0.0;  // where the box's lower left corner goes
  double y = 0.0;
  double height = 0.0;
};

// Fits the box into the room in its own shape, centred across the text's width. A 600 by 600 box
// at the origin gets the scale 0.60375, and x is 56 + (483 - 362.25) / 2 = 116.375. The box's own
// corner is subtracted after scaling, so a box that does not start at 0 still lands in place. A
// box without area keeps the scale 1.
PicturePlace placePicture(const std::array<double, 4>& box, double top) {
  const double width = box[2] - box[0];
  const double height = box[3] - box[1];
  PicturePlace place;
  place.scale =
      width > 0.0 && height > 0.0 ? std::min(kTextWidth / width, kPictureHeight / height) : 1.0;
  place.height = height * place.scale;
  place.x = kMargin + (kTextWidth - width * place.scale) / 2.0 - box[0] * place.scale;
  place.y = top - place.height - box[1] * place.scale;
  return place;
}

struct PageLayout {
  std::vector<PlacedRun> runs;
  PicturePlace picture;
  double bottom = 0.0;  // the lowest line's baseline
};

void setBlocks(Typesetter& text, const std::vector<LessonBlock>& blocks, double size) {
  for (const LessonBlock& block : blocks) {
    if (!block.isList()) {
      text.set(runsOf(block.paragraph), kMargin, size);
      text.skip(size * 0.6);
      continue;
    }
    // At 11 points the items start 19.8 in from the margin, and each marker ends 5.5 before its
    // item, so numbers of different lengths line up on the right.
    const double indent = size * 1.8;
    for (std::size_t i = 0; i < block.items.size(); ++i) {
      // The marker on the item's first line, a bullet or the item's number.
      const std::string marker = block.ordered ? std::to_string(i + 1) + "." : "\x95";
      const Run mark{StandardFont::kHelvetica, marker};
      // Set flush against the item's text, as one line of it.
      text.place(mark, kMargin + indent - widthOf(mark, size) - size * 0.5, size, 0.0, true);
      // Has to follow place(), which looks one line ahead of y_; this call then steps down to that
      // line.
      text.set(runsOf(block.items[i]), kMargin + indent, size);
    }
    text.skip(size * 0.6);
  }
}

PageLayout layOut(const Lesson& lesson, std::size_t index, const std::array<double, 4>& box,
                  double pageHeight, double size) {
  const LessonStep& step = lesson.steps[index];
  // One head line too high on purpose: the first set() steps down by the same amount, which puts
  // the head's baseline at 786 on an A4 page.
  Typesetter text(pageHeight - kMargin + kHeadSize * kLeading);
  text.set({Run{StandardFont::kHelvetica, winAnsiOf(lesson.title)}}, kMargin, kHeadSize, kGrey);
  const Run number{StandardFont::kHelvetica, "Step " + std::to_string(index + 1) + " of " +
                                                 std::to_string(lesson.steps.size())};
  // Without `below` this shares the baseline of the lesson title's last line, flush with the right
  // edge.
  text.place(number, kMargin + kTextWidth - widthOf(number, kHeadSize), kHeadSize, kGrey);
  text.skip(kHeadSize);
  text.set({Run{StandardFont::kHelveticaBold, winAnsiOf(step.title)}}, kMargin, kTitleSize);
  text.skip(kTitleSize * 0.6);
  PageLayout page;
  page.picture = placePicture(box, text.y());
  // Moves past the picture and one text size more, since set() knows nothing of what is placed
  // outside it.
  text.skip(page.picture.height + size);
  setBlocks(text, step.text, size);
  if (!step.task.empty()) {
    // The label's trailing space ends its word; without it the label and the task's first word
    // would be set as one.
    text.set({Run{StandardFont::kHelveticaBold, "Task: "},
              Run{StandardFont::kHelvetica, winAnsiOf(step.task)}},
             kMargin, size);
  }
  if (!step.hint.empty()) {
    text.set({Run{StandardFont::kHelveticaBold, "Hint: "},
              Run{StandardFont::kHelveticaOblique, winAnsiOf(step.hint)}},
             kMargin, size);
  }
  page.runs = text.placed();
  page.bottom = text.y();
  return page;
}

// Hundredths of a point are finer than any printer; the picture's scale
// needs more.
std::string number(double value, int decimals = 2) {
  char text[32];
  // Fixed notation, because PDF's numbers allow no exponent.
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Escapes the characters that would end or unbalance a literal string: a(b becomes (a\(b). Other
// bytes pass through unchanged.
std::string pdfString(const std::string& bytes) {
  std::string text = "(";
  for (const char c : bytes) {
    if (c == '(' || c == ')' || c == '\\') text += '\\';
    text += c;
  }
  return text + ")";
}

// The picture's matrix stands between q and Q, so it does not scale the text that follows. Each
// run has its own BT and ET, which resets the text position and makes its Td count from the page's
// origin.
std::string contentOf(const PageLayout& page) {
  const std::string scale = number(page.picture.scale, 6);
  std::string content = "q " + scale + " 0 0 " + scale + " " + number(page.picture.x, 4) + " " +
                        number(page.picture.y, 4) + " cm /Picture Do Q\n";
  for (const PlacedRun& placed : page.runs) {
    const auto font = std::find(kFonts.begin(), kFonts.end(), placed.run.font) - kFonts.begin();
    content += number(placed.grey) + " g BT /F" + std::to_string(font + 1) + " " +
               number(placed.size) + " Tf " + number(placed.x) + " " + number(placed.y) + " Td " +
               pdfString(placed.run.text) + " Tj ET\n";
  }
  return content;
}

// The fonts are named and not embedded. As indirect objects they are written once and referred to
// from each page, and WinAnsiEncoding gives the bytes from winAnsiOf their meaning.
QPDFObjectHandle fontResources(QPDF& document) {
  QPDFObjectHandle fonts = QPDFObjectHandle::newDictionary();
  for (std::size_t i = 0; i < kFonts.size(); ++i) {
    QPDFObjectHandle font =
        QPDFObjectHandle::parse(std::string("<< /Type /Font /Subtype /Type1 /BaseFont /") +
                                baseFontName(kFonts[i]) + " /Encoding /WinAnsiEncoding >>");
    fonts.replaceKey("/F" + std::to_string(i + 1), document.makeIndirectObject(font));
  }
  return fonts;
}

// Without a /BBox array the box stays all zero, and placePicture then does not scale.
std::array<double, 4> boxOf(QPDFObjectHandle form) {
  std::array<double, 4> box = {0.0, 0.0, 0.0, 0.0};
  QPDFObjectHandle bbox = form.getDict().getKey("/BBox");
  for (int i = 0; i < 4 && bbox.isArray() && i < bbox.getArrayNItems(); ++i) {
    box[static_cast<std::size_t>(i)] = bbox.getArrayItem(i).getNumericValue();
  }
  return box;
}

// The page of step `index`, its picture taken from `picture`.
void addPage(QPDF& document, QPDF& picture, const Lesson& lesson, std::size_t index,
             const QPDFObjectHandle& fonts) {
  // Uses only the first page. A PDF without pages makes at() throw, which writeLessonHandout
  // reports as an error.
  QPDFPageObjectHelper source = QPDFPageDocumentHelper(picture).getAllPages().at(0);
  QPDFObjectHandle form = document.copyForeignObject(source.getFormXObjectForPage());
  const std::array<double, 4> box = boxOf(form);
  double pageHeight = kPageHeight;
  PageLayout page;
  // Tries 11, 10.5 and so on down to 7. Halves are exact in a double, so 7 itself is tried.
  for (double size = kTextSize; size >= kSmallestTextSize; size -= 0.5) {
    page = layOut(lesson, index, box, pageHeight, size);
    if (page.bottom >= kMargin) break;
  }
  if (page.bottom < kMargin) {
    // Line breaks and the picture's size do not depend on the page's height, so adding the
    // shortfall lifts the lowest baseline just to the margin: a bottom of 20 adds 36 and makes the
    // page 878 high.
    pageHeight += kMargin - page.bottom;
    page = layOut(lesson, index, box, pageHeight, kSmallestTextSize);
  }
  QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
  QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
  xobjects.replaceKey("/Picture", form);
  resources.replaceKey("/XObject", xobjects);
  resources.replaceKey("/Font", fonts);
  QPDFObjectHandle dictionary = QPDFObjectHandle::parse("<< /Type /Page >>");
  // The height has to be the one the last layout used, since all positions were taken from it.
  dictionary.replaceKey("/MediaBox", QPDFObjectHandle::parse("[0 0 " + number(kPageWidth) + " " +
                                                             number(pageHeight) + "]"));
  dictionary.replaceKey("/Resources", resources);
  dictionary.replaceKey("/Contents", QPDFObjectHandle::newStream(&document, contentOf(page)));
  // The false adds the page after those already there, which keeps the steps' order.
  QPDFPageDocumentHelper(document).addPage(
      QPDFPageObjectHelper(document.makeIndirectObject(dictionary)), false);
}

void setInfo(QPDF& document, const Lesson& lesson, const std::string& producer) {
  QPDFObjectHandle info = QPDFObjectHandle::newDictionary();
  // Takes the title's UTF-8 as it is, so characters that WinAnsi lacks are kept here.
  info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(lesson.title));
  info.replaceKey("/Producer", QPDFObjectHandle::newUnicodeString(producer));
  if (const std::optional<long long> epoch = sourceDateEpoch()) {
    info.replaceKey("/CreationDate", QPDFObjectHandle::newString(pdfDate(*epoch)));
  }
  document.getTrailer().replaceKey("/Info", document.makeIndirectObject(info));
}

}  // namespace

bool writeLessonHandout(const Lesson& lesson, const std::vector<std::string>& pictures,
                        const std::string& producer, std::FILE* stream, std::string& error) {
  // Declared outside the try block, so the bytes outlive the documents they were made from.
  std::shared_ptr<Buffer> written;
  try {
    QPDF document;
    document.emptyPDF();
    const QPDFObjectHandle fonts = fontResources(document);
    // The pictures' files are read while the handout is written.
    std::vector<std::unique_ptr<QPDF>> sources;
    // Stops at the shorter list: a step without a picture gets no page, though the head still
    // counts it in "of".
    for (std::size_t i = 0; i < lesson.steps.size() && i < pictures.size(); ++i) {
      sources.push_back(std::make_unique<QPDF>());
      sources.back()->setSuppressWarnings(true);
      // qpdf reads from the caller's bytes without copying them, so `pictures` has to stay
      // unchanged until compactPdfBytes returns.
      sources.back()->processMemoryFile("picture", pictures[i].data(), pictures[i].size());
      addPage(document, *sources.back(), lesson, i, fonts);
    }
    setInfo(document, lesson, producer);
    written = compactPdfBytes(document);
  } catch (const std::exception& e) {
    error = std::string("the handout could not be made: ") + e.what();
    return false;
  }
  // The stream is first touched here, so a failure while the document is being made leaves it as
  // it was.
  return writePdfBytes(*written, stream, error);
}
