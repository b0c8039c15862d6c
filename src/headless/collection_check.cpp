/*
 * Tests the path by its file type first and then by a trial open that is closed at once.
 */
#include "headless/collection_check.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "affine/quoted_name.h"

bool checkCollection(const std::string& path, std::string& error) {
  struct stat status;
  const bool known = stat(path.c_str(), &status) == 0;
  // Tested before the open, because fopen for reading can succeed on a directory. A failed stat
  // falls through, so that fopen supplies the reason.
  if (known && S_ISDIR(status.st_mode)) {
    error = "cannot open collection file " + quotedName(path) + ": it is a directory";
    return false;
  }
  // The reader says that it waits for the FIFO's writer, and reads it.
  if (known && S_ISFIFO(status.st_mode)) return true;
  std::FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) {
    error = "cannot open collection file " + quotedName(path) + ": " + std::strerror(errno);
    return false;
  }
  std::fclose(file);
  return true;
}
