// The console the viewer reports to: standard output unless a test or a
// benchmark points it elsewhere. Nothing else in the program chooses it.
#pragma once

#include <cstdio>

std::FILE* consoleStream();
// nullptr goes back to standard output.
void setConsoleStream(std::FILE* stream);

// Called after each part of the report (the collection's echo, a frame): the
// first time the console stream has failed, the program's handler is told.
// The report goes on being written, so nothing else changes.
void noteConsoleWritten();
// nullptr: a failed console tells no one.
void setConsoleLostHandler(void (*handler)());
