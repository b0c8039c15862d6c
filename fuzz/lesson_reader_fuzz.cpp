// The lesson reader fed with arbitrary bytes as a lesson file. A crash, a
// sanitizer report or a broken promise of what it read is a finding: a
// refused file names a line of the file and says why, and an accepted one
// has steps whose headings lie in the file, in order, each with no more
// events than a step may play and no check without its task.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/lesson_file.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

int lineCount(const std::string& bytes) {
  return 1 + static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n') +
                              std::count(bytes.begin(), bytes.end(), '\r'));
}

void checkLesson(const Lesson& lesson, int lines) {
  require(!lesson.steps.empty());
  int previous = 0;
  for (const LessonStep& step : lesson.steps) {
    require(step.line > previous && step.line <= lines);
    previous = step.line;
    const long long frames = eventFrames(step.events);
    require(frames >= 0 && frames <= 100000);
    require(step.check.empty() || !step.task.empty());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  Lesson lesson;
  LessonFault fault;
  if (readLesson(bytes, lesson, fault)) {
    checkLesson(lesson, lineCount(bytes));
  } else {
    require(fault.line >= 1 && fault.line <= lineCount(bytes));
    require(!fault.message.empty());
  }
  return 0;
}
