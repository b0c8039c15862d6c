// A lesson file (docs/lesson-format.md): Markdown with a small header per
// step, read into plain data as the page's reader (lesson_file.js) reads it,
// to the same steps and views and the same message at the same line for a
// file with a fault. A bad file is refused whole.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/lesson_check.h"

// A piece of a paragraph or a list item: plain text, *emphasis*, **strong**,
// `code`, or a link's words with its address.
struct LessonInline {
  enum class Kind { kText, kEmphasis, kStrong, kCode, kLink };
  Kind kind = Kind::kText;
  std::string text;
  std::string address;  // kLink only
};

using LessonInlines = std::vector<LessonInline>;

// A paragraph (items empty) or a list of items.
struct LessonBlock {
  LessonInlines paragraph;
  std::vector<LessonInlines> items;
  bool ordered = false;

  bool isList() const { return !items.empty(); }
};

// A key run, or an orbit, a pan or a zoom in quadrivue-render's terms.
struct LessonEvent {
  enum class Kind { kKeys, kOrbit, kPan, kZoom };
  Kind kind = Kind::kKeys;
  std::string keys;
  int dx = 0;
  int dy = 0;  // kZoom: the percentage
};

struct LessonStep {
  std::string title;
  int line = 0;  // where its heading is
  std::vector<LessonBlock> text;
  // The view's collection: a shipped example by name, or the file's text.
  std::string example;
  int exampleLine = 0;  // where the example: field is
  std::optional<std::string> collection;
  std::vector<LessonEvent> events;
  std::string task;  // "" for none
  LessonCheck check;
  std::string hint;  // "" for none
};

struct Lesson {
  std::string title;
  std::vector<LessonStep> steps;
};

struct LessonFault {
  int line = 0;
  std::string message;  // without the line
};

// Reads a lesson file's bytes; false with the first fault in `fault`.
bool readLesson(const std::string& bytes, Lesson& lesson, LessonFault& fault);

// The frames a step's events draw, as the renderer counts them.
long long eventFrames(const std::vector<LessonEvent>& events);
