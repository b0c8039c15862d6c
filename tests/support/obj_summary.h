// What a Wavefront OBJ file holds, as its tests check it: how many
// positions, normals and faces, which corners of its faces name no position
// or normal it has, the material library it names and the materials used.
#pragma once

#include <set>
#include <string>

struct ObjSummary {
  long positions = 0;
  long normals = 0;
  long faces = 0;
  // Faces of other than three corners, and corners whose indices (from 1,
  // over the whole file) name a position or a normal the file does not
  // have before them or that are not written "v//n".
  long nonTriangles = 0;
  long badCorners = 0;
  std::string library;
  std::set<std::string> materials;
};

ObjSummary summariseObj(const std::string& text);
