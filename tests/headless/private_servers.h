// The private X servers a run of the renderer may have left behind.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "directory_entries.h"
#include "x_session.h"

// Every X server whose command line names `text` (its cookie's directory,
// under the TMPDIR the run was given).
inline std::vector<std::string> serversNaming(const std::string& text) {
  std::vector<std::string> found;
  for (const std::string& entry : directoryEntries("/proc")) {
    if (entry.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string command = readFile("/proc/" + entry + "/cmdline");
    std::replace(command.begin(), command.end(), '\0', ' ');
    if (command.find("Xvfb") != std::string::npos && command.find(text) != std::string::npos) {
      found.push_back(entry + ": " + command);
    }
  }
  return found;
}
