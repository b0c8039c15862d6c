// The collection file a run is given, checked before anything is drawn, so
// that a file the reader could never open stops the run with nothing on
// standard output.
#pragma once

#include <string>

// False with a one-line reason in `error` when `path` is a directory or
// cannot be opened for reading. A FIFO passes unopened: opening it here
// would wait for its writer and take what it writes from the reader.
bool checkCollection(const std::string& path, std::string& error);
