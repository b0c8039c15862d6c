/*
 * Compares a run's outputs by the files their names reach. The options are flattened into pairs of
 * option and path, the paths are turned into keys one after another, and a map from key to list
 * position finds the first pair that meets. The lesson renderer hands its own list straight to
 * outputNamesAreDistinct, so both kinds of run share the comparison. Nothing is created or
 * reserved, so the answer holds for the moment of the call.
 */
#include "headless/distinct_outputs.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <tuple>
#include <vector>

#include "affine/quoted_name.h"
#include "outputs/frame_names.h"
#include "outputs/mesh_format.h"
#include "outputs/output_file.h"

namespace {

std::vector<NamedOutput> outputsOf(const RenderOptions& options) {
  std::vector<NamedOutput> outputs;
  if (options.writesPng() && options.frames) {
    const int frames = options.scriptFrameCount();
    // Both ends count: a script of 40 frames gives 41 names, 0 to 40.
    for (int frame = 0; frame <= frames; ++frame) {
      outputs.push_back({"the frame", numberedFramePath(options.outPath, frame, frames)});
    }
  } else if (options.writesPng()) {
    outputs.push_back({"--out", options.outPath});
  }
  for (const VectorOutput& vector : options.vectorOutputs) {
    outputs.push_back({optionOf(vector.format), vector.path});
  }
  if (options.video) outputs.push_back({"--video", options.video->path});
  if (options.mesh) {
    outputs.push_back({"--mesh", options.mesh->path});
    // An OBJ brings a second file that no option names, so its path is derived from the mesh's and
    // takes part too.
    if (options.mesh->format == MeshFormat::kObj) {
      outputs.push_back(
          {"the .mtl of --mesh", materialLibraryPath(outputTargetOf(options.mesh->path))});
    }
  }
  if (options.soundPath) outputs.push_back({"--sound", *options.soundPath});
  if (options.describePath) outputs.push_back({"--describe", *options.describePath});
  if (options.tactilePath) outputs.push_back({"--tactile", *options.tactilePath});
  return outputs;
}

// What a name reaches. A name whose file or directory cannot be found is
// only its text: writing it fails later, on its own.
struct FileKey {
  int kind = 0;  // 0 the text alone, 1 an existing file, 2 a new one
  dev_t device = 0;
  ino_t inode = 0;
  std::string text;  // the text, or the real directory, a slash and the name

  // The kind is compared first, so a bare text never equals a real path spelled alike.
  bool operator<(const FileKey& other) const {
    return std::tie(kind, device, inode, text) <
           std::tie(other.kind, other.device, other.inode, other.text);
  }
};

// For a new "sub/../a.png" the directory is "sub/.." and the name "a.png"; with the run in /w the
// key is kind 2 with "/w/a.png", the same as for a plain "a.png".
FileKey keyOf(const std::string& path) {
  FileKey key;
  key.text = path;
  struct stat file;
  if (stat(path.c_str(), &file) == 0) {
    key.kind = 1;
    key.device = file.st_dev;
    key.inode = file.st_ino;
    // Device and inode settle it; a text left here would keep two hard links apart.
    key.text.clear();
    return key;
  }
  // A link to nothing is refused when it is written; a name in a missing
  // directory cannot be written at all.
  if (errno != ENOENT || lstat(path.c_str(), &file) == 0) return key;
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "."
                                : slash == 0               ? "/"
                                                           : path.substr(0, slash);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) return key;
  char* real = realpath(directory.c_str(), nullptr);
  if (real == nullptr) return key;
  key.kind = 2;
  key.text = std::string(real) + "/" + name;
  std::free(real);
  return key;
}

}  // namespace

bool outputsAreDistinct(const RenderOptions& options, std::string& error) {
  return outputNamesAreDistinct(outputsOf(options), error);
}

bool outputNamesAreDistinct(const std::vector<NamedOutput>& outputs, std::string& error) {
  std::map<FileKey, std::size_t> seen;
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    // emplace leaves an earlier entry in place, so at->second is the index of the first output
    // with this key.
    const auto [at, added] = seen.emplace(keyOf(outputs[i].path), i);
    if (added) continue;
    const NamedOutput& first = outputs[at->second];
    const NamedOutput& second = outputs[i];
    if (first.path == second.path) {
      error =
          first.option + " and " + second.option + " name the same file " + quotedName(first.path);
    } else {
      error = first.option + " " + quotedName(first.path) + " and " + second.option + " " +
              quotedName(second.path) + " name the same file";
    }
    return false;
  }
  return true;
}
