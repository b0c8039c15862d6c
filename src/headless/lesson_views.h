// A lesson's steps as the renderer plays them (--lesson): each step's view
// as a collection file's bytes and the events of its header, in the
// script's terms, and the numbered file each step's picture is written to.
#pragma once

#include <string>
#include <vector>

#include "app/lesson_file.h"
#include "headless/render_options.h"

struct LessonView {
  std::string collection;
  std::vector<RenderEvent> events;
};

// The view of every step of `lesson`; false with the fault of a step that
// names an example the renderer does not ship.
bool lessonViews(const Lesson& lesson, std::vector<LessonView>& views, LessonFault& fault);

// What the renderer says of a fault of the lesson file `path`: "the lesson
// PATH could not be read: line N: MESSAGE", the message's control
// characters written as escapes so that it stays one line.
std::string lessonFaultLine(const std::string& path, const LessonFault& fault);

// The file of step `step` (from 1) of `steps`, numbered as --frames numbers
// frames: a trailing `extension` (".svg") of `path` gives way to
// "-NNN.svg", with at least three digits and as many as `steps` needs.
std::string numberedStepPath(const std::string& path, const std::string& extension, int step,
                             int steps);
