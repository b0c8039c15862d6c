// The names a test finds in a directory, to compare with the files it expects
// a program to have left there.
#pragma once

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

// The names in a directory, sorted, without "." and ".."; none when it cannot
// be opened.
inline std::vector<std::string> directoryEntries(const std::string& path) {
  std::vector<std::string> names;
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return names;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}
