// The one line with which the renderer refuses a run that its limit of
// address space (`ulimit -v`) cannot hold, before anything starts.
#pragma once

#include <string>

inline std::string addressSpaceRefusal(const std::string& size, const std::string& each, int limit,
                                       const std::string& least) {
  return "cannot draw frames of " + size + " pixels (" + each + " each) in " +
         std::to_string(limit) + " MB of address space (ulimit -v): OpenGL and the outputs need " +
         "at least " + least;
}
