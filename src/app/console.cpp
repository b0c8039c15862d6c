#include "app/console.h"

namespace {

std::FILE* redirected = nullptr;

}  // namespace

std::FILE* consoleStream() { return redirected != nullptr ? redirected : stdout; }

void setConsoleStream(std::FILE* stream) { redirected = stream; }
