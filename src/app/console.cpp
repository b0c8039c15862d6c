#include "app/console.h"

namespace {

std::FILE* redirected = nullptr;
void (*lostHandler)() = nullptr;
bool lostTold = false;

}  // namespace

std::FILE* consoleStream() { return redirected != nullptr ? redirected : stdout; }

void setConsoleStream(std::FILE* stream) { redirected = stream; }

void noteConsoleWritten() {
  // One ferror a frame, and nothing once told: watching costs no more.
  if (lostTold || lostHandler == nullptr || std::ferror(consoleStream()) == 0) return;
  lostTold = true;
  lostHandler();
}

void setConsoleLostHandler(void (*handler)()) {
  lostHandler = handler;
  lostTold = false;
}
