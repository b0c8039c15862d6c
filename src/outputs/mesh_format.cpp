/*
 * Works on the path's text alone: one search for the extension's dot serves both the choice of
 * format and the .mtl path, whose base name follows from it.
 */
#include "outputs/mesh_format.h"

#include <cctype>

namespace {

std::size_t extensionDot(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  // A dot before the last slash belongs to a directory: "out.d/mesh" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    return std::string::npos;
  }
  return dot;
}

}  // namespace

std::optional<MeshFormat> meshFormatOf(const std::string& path) {
  const std::size_t dot = extensionDot(path);
  if (dot == std::string::npos) return {};
  std::string extension = path.substr(dot + 1);
  // tolower is undefined for a negative char, hence the unsigned cast.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (extension == "stl") return MeshFormat::kStl;
  if (extension == "obj") return MeshFormat::kObj;
  if (extension == "glb") return MeshFormat::kGlb;
  if (extension == "3mf") return MeshFormat::k3mf;
  return {};
}

std::string materialLibraryPath(const std::string& objPath) {
  // Without an extension, npos makes substr keep the whole path, so ".mtl" is appended.
  return objPath.substr(0, extensionDot(objPath)) + ".mtl";
}

std::string materialLibraryName(const std::string& objPath) {
  const std::string path = materialLibraryPath(objPath);
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string mtllibRefusal(const std::string& name) {
  for (const char c : name) {
    if (c == '\n' || c == '\r') return "it holds a line break";
    // Unsigned, or UTF-8 bytes from 0x80 could be negative and pass for control characters.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return "it holds a control character";
    if (c == ' ') return "it holds a space";
    if (c == '\\') return "it holds a backslash";
  }
  return "";
}
