// The console the viewer reports to: standard output unless a test or a
// benchmark points it elsewhere. Nothing else in the program chooses it.
#pragma once

#include <cstdio>

std::FILE* consoleStream();
// nullptr goes back to standard output.
void setConsoleStream(std::FILE* stream);
