/*
 * Turns a lesson's steps into what the renderer plays, and words its fault lines and picture
 * paths. Steps are taken in order: a step's own collection is used if it has one, otherwise its
 * example is looked up by name among the shipped ones, and its events are converted one by one. A
 * step whose example is not found stops the conversion with a fault, which can then be worded as a
 * single printable line. No state is kept here between calls.
 */
#include "headless/lesson_views.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "affine/quoted_name.h"
#include "app/lesson_text.h"
#include "headless/shipped_examples.h"

namespace {

std::string exampleNames() {
  std::string names;
  for (const ShippedExample& example : shippedExamples()) {
    names += (names.empty() ? "" : ", ") + std::string(example.name);
  }
  return names;
}

// Kinds other than orbit, pan and zoom are passed on as keys, with render.kind left as RenderEvent
// sets it up, so a new kind of pointer event needs a case of its own.
RenderEvent renderEventOf(const LessonEvent& event) {
  RenderEvent render;
  switch (event.kind) {
    case LessonEvent::Kind::kOrbit:
      render.kind = RenderEventKind::kOrbit;
      break;
    case LessonEvent::Kind::kPan:
      render.kind = RenderEventKind::kPan;
      break;
    case LessonEvent::Kind::kZoom:
      // Upward on the screen, as --zoom.
      render.kind = RenderEventKind::kZoom;
      // A dy of 5 becomes -5. Returning here keeps the shared copy below from undoing the sign,
      // and leaves dx out.
      render.dy = -event.dy;
      return render;
    default:
      render.keys = event.keys;
      return render;
  }
  render.dx = event.dx;
  render.dy = event.dy;
  return render;
}

// Control characters as octal escapes of their bytes, as quotedName writes
// them; the rest as it is.
std::string oneLine(const std::string& text) {
  std::string shown;
  // The step forward is the length codePointAt reports, so the loop ends only if that is at least
  // 1 at each position.
  for (std::size_t at = 0; at < text.size();) {
    std::size_t length = 0;
    const char32_t c = codePointAt(text, at, length);
    const bool control = c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0);
    for (std::size_t k = 0; k < length; ++k) {
      const unsigned byte = static_cast<unsigned char>(text[at + k]);
      if (!control) {
        shown += static_cast<char>(byte);
        continue;
      }
      // A backslash, three octal digits and the terminator take five of the eight bytes; going
      // through unsigned char above keeps the value within \377. A newline comes out as \012.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\%03o", byte);
      shown += escape;
    }
    at += length;
  }
  return shown;
}

}  // namespace

// On false, `views` still holds the steps before the faulty one, so a caller must go by the result
// and not by whether the vector is empty.
bool lessonViews(const Lesson& lesson, std::vector<LessonView>& views, LessonFault& fault) {
  views.clear();
  for (const LessonStep& step : lesson.steps) {
    LessonView view;
    if (step.collection) {
      view.collection = *step.collection;
    } else {
      const std::vector<ShippedExample>& examples = shippedExamples();
      const auto found = std::find_if(
          examples.begin(), examples.end(),
          [&step](const ShippedExample& example) { return step.example == example.name; });
      if (found == examples.end()) {
        fault = {step.exampleLine, "no example shipped with the renderer is named \"" +
                                       step.example + "\" (" + exampleNames() + ")"};
        return false;
      }
      view.collection = found->text();
    }
    std::transform(step.events.begin(), step.events.end(), std::back_inserter(view.events),
                   renderEventOf);
    views.push_back(view);
  }
  return true;
}

std::string lessonFaultLine(const std::string& path, const LessonFault& fault) {
  return "the lesson " + quotedName(path) + " could not be read: line " +
         std::to_string(fault.line) + ": " + oneLine(fault.message);
}

std::string numberedStepPath(const std::string& path, const std::string& extension, int step,
                             int steps) {
  std::size_t stem = path.size();
  // The size test comes first because a path shorter than the extension would make the unsigned
  // subtraction wrap round. The match is case-sensitive; a path without the extension is kept
  // whole and still gains it.
  if (stem >= extension.size() &&
      path.compare(stem - extension.size(), extension.size(), extension) == 0) {
    stem -= extension.size();
  }
  std::string digits = std::to_string(step);
  // For "out.svg", step 7 of 12, the width is 3 and the result "out-007.svg"; with 1200 steps the
  // width is 4 and it is "out-0007.svg". One width for the whole run keeps the names in step order
  // when sorted.
  const std::size_t width = std::max<std::size_t>(3, std::to_string(steps).size());
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return path.substr(0, stem) + "-" + digits + extension;
}
