// The mesh file's format, chosen by its name's extension in any case: .stl,
// .obj (with its material library beside it) or .glb.
#pragma once

#include <optional>
#include <string>

enum class MeshFormat { kStl, kObj, kGlb };

std::optional<MeshFormat> meshFormatOf(const std::string& path);

// The material library of an .obj: its extension replaced by ".mtl", as the
// .obj's mtllib line names it (without the directory).
std::string materialLibraryPath(const std::string& objPath);
