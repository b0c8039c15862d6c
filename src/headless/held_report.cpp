/*
 * Catches the console's text through a stdio stream whose write function appends to a string;
 * take() empties that string, and writeReport puts such text on standard output.
 */
#include "headless/held_report.h"

#include <sys/types.h>

#include <new>

#include "app/console.h"

namespace {

ssize_t keep(void* cookie, const char* buffer, std::size_t size) {
  try {
    static_cast<std::string*>(cookie)->append(buffer, size);
  } catch (const std::bad_alloc&) {
    // A C++ exception must not pass through the C library's stdio, so it becomes a write error.
    return -1;
  }
  return static_cast<ssize_t>(size);
}

}  // namespace

HeldReport::HeldReport() {
  const cookie_io_functions_t functions{nullptr, keep, nullptr, nullptr};
  stream_ = fopencookie(&text_, "w", functions);
  if (stream_ != nullptr) setConsoleStream(stream_);
}

HeldReport::~HeldReport() {
  if (stream_ == nullptr) return;
  setConsoleStream(nullptr);
  std::fclose(stream_);
}

std::string HeldReport::take() {
  // stdio may still hold part of the text in its buffer.
  if (stream_ != nullptr) std::fflush(stream_);
  std::string text;
  text.swap(text_);
  return text;
}

void writeReport(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}
