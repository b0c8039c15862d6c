/*
 * Tallies OBJ text in one pass, line by line, so each face corner is checked against only the
 * positions and normals counted above it.
 */
#include "obj_summary.h"

#include <sstream>

namespace {

// Takes the form v//n, counted from 1: with 8 positions and 6 normals, 8//6 passes, while 0//1,
// 9//1 and 1/1/1 fail.
bool cornerNamesWhatIsThere(const std::string& corner, const ObjSummary& sofar) {
  const std::size_t slash = corner.find("//");
  if (slash == std::string::npos) return false;
  try {
    const long v = std::stol(corner.substr(0, slash));
    const long n = std::stol(corner.substr(slash + 2));
    return v >= 1 && v <= sofar.positions && n >= 1 && n <= sofar.normals;
  } catch (const std::logic_error&) {
    // std::stol throws invalid_argument without digits and out_of_range on overflow, both
    // logic_errors, so such a corner counts as bad.
    return false;
  }
}

void addFace(std::istringstream& words, ObjSummary& summary) {
  ++summary.faces;
  int corners = 0;
  std::string corner;
  while (words >> corner) {
    ++corners;
    if (!cornerNamesWhatIsThere(corner, summary)) ++summary.badCorners;
  }
  if (corners != 3) ++summary.nonTriangles;
}

}  // namespace

ObjSummary summariseObj(const std::string& text) {
  ObjSummary summary;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "v") ++summary.positions;
    if (kind == "vn") ++summary.normals;
    if (kind == "mtllib") words >> summary.library;
    if (kind == "usemtl") {
      std::string name;
      words >> name;
      summary.materials.insert(name);
    }
    if (kind == "f") addFace(words, summary);
  }
  return summary;
}
