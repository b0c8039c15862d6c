// The mesh file's format, chosen by its name's extension in any case: .stl,
// .obj (with its material library beside it), .glb or .3mf.
#pragma once

#include <optional>
#include <string>

enum class MeshFormat { kStl, kObj, kGlb, k3mf };

std::optional<MeshFormat> meshFormatOf(const std::string& path);

// The material library of an .obj: its extension replaced by ".mtl", as the
// .obj's mtllib line names it (without the directory).
std::string materialLibraryPath(const std::string& objPath);

// What the .obj's mtllib line says: the base name of materialLibraryPath.
std::string materialLibraryName(const std::string& objPath);

// Why `name` cannot stand in an .obj's mtllib line, as "it holds a
// newline", or "" when it can. The line is one line of names that spaces
// separate, and Assimp's writer takes a backslash for a directory's end: a
// control character (a newline, a tab), a space or a backslash cannot be
// written there.
std::string mtllibRefusal(const std::string& name);
