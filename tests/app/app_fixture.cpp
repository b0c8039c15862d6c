/*
 * Captures console output and merges it with the recorded GL calls into one ordered list of
 * strings. ConsoleCapture installs its own stream as the console and tags each finished line with
 * the number of GL calls made so far; transcript uses these tags to put lines and calls in order.
 * The fixture resets the globals before each test and clears the recording and the capture last,
 * so nothing from initScene is counted.
 */
#include "app_fixture.h"

#include <climits>
#include <cstdlib>

ConsoleCapture::ConsoleCapture() {
  cookie_io_functions_t io{};
  io.write = &ConsoleCapture::write;
  file_ = fopencookie(this, "w", io);
  setConsoleStream(file_);
}

ConsoleCapture::~ConsoleCapture() {
  // The console lets go of the stream before it is closed. Closing may still flush text into
  // write, which works because the members outlive the destructor's body.
  setConsoleStream(nullptr);
  std::fclose(file_);
}

ssize_t ConsoleCapture::write(void* self, const char* data, std::size_t size) {
  auto* capture = static_cast<ConsoleCapture*>(self);
  capture->text_.append(data, size);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      // A line may arrive in several pieces, so its start waits in pending_ until the newline
      // comes.
      capture->lines_.push_back({gl_recorder::size(), capture->pending_});
      capture->pending_.clear();
    } else {
      capture->pending_ += data[i];
    }
  }
  return static_cast<ssize_t>(size);
}

int ConsoleCapture::count(const std::string& line) const {
  int n = 0;
  for (const Line& l : lines_) n += l.text == line ? 1 : 0;
  return n;
}

void ConsoleCapture::clear() {
  // Flushing first brings buffered text in to be dropped; otherwise it would turn up after the
  // clear.
  std::fflush(file_);
  text_.clear();
  pending_.clear();
  lines_.clear();
}

namespace {

bool keepsArguments(GlFunction f) {
  switch (f) {
    case GlFunction::MatrixMode:
    case GlFunction::LoadIdentity:
    case GlFunction::Clear:
    case GlFunction::LookAt:
    case GlFunction::Flush:
    case GlFunction::SwapBuffers:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::vector<std::string> transcript(const ConsoleCapture& console) {
  std::vector<std::string> result;
  std::size_t nextLine = 0;
  const auto& lines = console.lines();
  auto linesUpTo = [&](std::size_t callIndex) {
    // A line tagged n was flushed before call n was made, so it goes ahead of that call.
    while (nextLine < lines.size() && lines[nextLine].glCallsBefore <= callIndex) {
      result.push_back("> " + lines[nextLine++].text);
    }
  };
  std::size_t i = 0;
  while (i < gl_recorder::size()) {
    linesUpTo(i);
    const GlCall& c = gl_recorder::call(i);
    // With vertices at calls 3 to 8 and a line tagged 5, the result is x2, the line, then x4.
    if (c.function == GlFunction::Vertex3d) {
      std::size_t run = 0;
      // A console line flushed between two vertices breaks the run.
      while (i < gl_recorder::size() && gl_recorder::call(i).function == GlFunction::Vertex3d &&
             (run == 0 || nextLine >= lines.size() || lines[nextLine].glCallsBefore > i)) {
        ++run;
        ++i;
      }
      result.push_back("glVertex3d x" + std::to_string(run));
      continue;
    }
    result.push_back(keepsArguments(c.function) ? gl_recorder::describe(i)
                                                : glFunctionName(c.function));
    ++i;
  }
  linesUpTo(SIZE_MAX);
  return result;
}

ScopedWorkingDirectory::ScopedWorkingDirectory(const std::string& dir) {
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) != nullptr) previous_ = cwd;
  if (chdir(dir.c_str()) != 0) ADD_FAILURE() << "cannot enter " << dir;
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
  if (chdir(previous_.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << previous_;
}

void AppTest::SetUp() {
  viewState = ViewState{};
  camera = OrbitCamera{};
  affineCollection.clear();
  initScene();
  gl_recorder::clear();
  console_.clear();
}

std::size_t AppTest::swapCount() const {
  std::size_t n = 0;
  for (std::size_t i = 0; i < gl_recorder::size(); ++i) {
    n += gl_recorder::call(i).function == GlFunction::SwapBuffers ? 1 : 0;
  }
  return n;
}
