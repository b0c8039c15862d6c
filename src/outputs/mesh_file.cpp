#include "outputs/mesh_file.h"

#include <assimp/material.h>
#include <assimp/scene.h>
#include <assimp/Exporter.hpp>
#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

#include "outputs/provenance.h"

namespace {

// A stream Assimp writes through to one of the renderer's files, which it
// does not close: the output file commits it. Assimp's exporters do not all
// look at what a write returns, so the first failure's errno is kept in
// `failedWith`.
class FileStream : public Assimp::IOStream {
 public:
  FileStream(std::FILE* file, int& failedWith) : file_(file), failedWith_(failedWith) {}
  size_t Read(void*, size_t, size_t) override { return 0; }
  size_t Write(const void* buffer, size_t size, size_t count) override {
    const size_t written = std::fwrite(buffer, size, count, file_);
    if (written != count && failedWith_ == 0) failedWith_ = errno != 0 ? errno : EIO;
    return written;
  }
  aiReturn Seek(size_t offset, aiOrigin origin) override {
    const int whence = origin == aiOrigin_SET   ? SEEK_SET
                       : origin == aiOrigin_CUR ? SEEK_CUR
                                                : SEEK_END;
    return std::fseek(file_, static_cast<long>(offset), whence) == 0 ? aiReturn_SUCCESS
                                                                     : aiReturn_FAILURE;
  }
  size_t Tell() const override { return static_cast<size_t>(std::ftell(file_)); }
  size_t FileSize() const override { return Tell(); }
  void Flush() override {
    if (std::fflush(file_) != 0 && failedWith_ == 0) failedWith_ = errno;
  }

 private:
  std::FILE* file_;
  int& failedWith_;
};

// Only the files named here can be opened, for writing; any other name
// Assimp asks for is refused.
class OutputStreams : public Assimp::IOSystem {
 public:
  void add(const std::string& name, std::FILE* file) { files_[name] = file; }
  bool Exists(const char* name) const override { return files_.count(name) != 0; }
  char getOsSeparator() const override { return '/'; }
  Assimp::IOStream* Open(const char* name, const char* mode) override {
    const auto found = files_.find(name);
    if (found == files_.end() || mode == nullptr || mode[0] != 'w') return nullptr;
    return new FileStream(found->second, failedWith_);
  }
  void Close(Assimp::IOStream* stream) override { delete stream; }

  // The errno of the first write to any of the files that failed, or 0.
  // Every file is flushed first, so that what stdio still holds is tried.
  int failure() {
    for (const auto& [name, file] : files_) {
      if (std::fflush(file) != 0 && failedWith_ == 0) failedWith_ = errno;
      if (std::ferror(file) != 0 && failedWith_ == 0) failedWith_ = EIO;
    }
    return failedWith_;
  }

 private:
  std::map<std::string, std::FILE*> files_;
  int failedWith_ = 0;
};

// glTF's base colour is linear; the viewer's colours are sRGB values.
float linear(float srgb) {
  const double c = srgb;
  return static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
}

std::string materialName(const SceneColour& colour) {
  char name[32];
  auto byte = [](float v) {
    return static_cast<int>(std::lround(std::fmin(1.0, std::fmax(0.0, v)) * 255.0));
  };
  std::snprintf(name, sizeof name, "colour_%02x%02x%02x", byte(colour.r), byte(colour.g),
                byte(colour.b));
  return name;
}

aiMaterial* materialOf(const SceneColour& colour, MeshFormat format) {
  auto* material = new aiMaterial();
  const aiString name(materialName(colour));
  material->AddProperty(&name, AI_MATKEY_NAME);
  const bool gltf = format == MeshFormat::kGlb;
  const aiColor4D shown =
      gltf ? aiColor4D(linear(colour.r), linear(colour.g), linear(colour.b), 1.0f)
           : aiColor4D(colour.r, colour.g, colour.b, 1.0f);
  material->AddProperty(&shown, 1, AI_MATKEY_COLOR_DIFFUSE);
  material->AddProperty(&shown, 1, AI_MATKEY_BASE_COLOR);
  const float metallic = 0.0f;
  const float roughness = 1.0f;
  material->AddProperty(&metallic, 1, AI_MATKEY_METALLIC_FACTOR);
  material->AddProperty(&roughness, 1, AI_MATKEY_ROUGHNESS_FACTOR);
  return material;
}

aiMesh* meshOf(const MeshPart& part, unsigned materialIndex) {
  auto* mesh = new aiMesh();
  mesh->mName = materialName(part.colour);
  mesh->mMaterialIndex = materialIndex;
  mesh->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
  mesh->mNumVertices = static_cast<unsigned>(part.vertices.size());
  mesh->mVertices = new aiVector3D[mesh->mNumVertices];
  mesh->mNormals = new aiVector3D[mesh->mNumVertices];
  for (unsigned i = 0; i < mesh->mNumVertices; ++i) {
    mesh->mVertices[i] = aiVector3D(part.vertices[i].x, part.vertices[i].y, part.vertices[i].z);
    mesh->mNormals[i] = aiVector3D(part.normals[i].x, part.normals[i].y, part.normals[i].z);
  }
  mesh->mNumFaces = static_cast<unsigned>(part.triangles.size());
  mesh->mFaces = new aiFace[mesh->mNumFaces];
  for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
    mesh->mFaces[f].mNumIndices = 3;
    mesh->mFaces[f].mIndices =
        new unsigned[3]{part.triangles[f][0], part.triangles[f][1], part.triangles[f][2]};
  }
  return mesh;
}

// One node holding a mesh for each colour with its material; aiScene frees
// all of it.
std::unique_ptr<aiScene> sceneOf(const MeshScene& mesh, MeshFormat format) {
  auto scene = std::make_unique<aiScene>();
  scene->mRootNode = new aiNode("quadrivue");
  // A scene needs a material even when nothing is drawn.
  const std::size_t parts = mesh.parts.size();
  scene->mNumMaterials = static_cast<unsigned>(parts == 0 ? 1 : parts);
  scene->mMaterials = new aiMaterial*[scene->mNumMaterials];
  if (parts == 0) scene->mMaterials[0] = materialOf(SceneColour{}, format);
  scene->mNumMeshes = static_cast<unsigned>(parts);
  scene->mMeshes = parts == 0 ? nullptr : new aiMesh*[parts];
  scene->mRootNode->mNumMeshes = scene->mNumMeshes;
  scene->mRootNode->mMeshes = parts == 0 ? nullptr : new unsigned[parts];
  for (unsigned i = 0; i < parts; ++i) {
    scene->mMaterials[i] = materialOf(mesh.parts[i].colour, format);
    scene->mMeshes[i] = meshOf(mesh.parts[i], i);
    scene->mRootNode->mMeshes[i] = i;
  }
  return scene;
}

const char* exporterOf(MeshFormat format) {
  switch (format) {
    case MeshFormat::kObj:
      return "obj";
    case MeshFormat::kGlb:
      return "glb2";
    default:
      return "stlb";
  }
}

std::uint32_t word(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

void putWord(std::string& bytes, std::size_t at, std::uint32_t value) {
  std::memcpy(&bytes[at], &value, 4);
}

// The GLB with `extras` in its asset: its JSON chunk (the first, after the
// 12 bytes of header) grown, padded with spaces to four bytes as glTF asks,
// and the lengths that count it set again. Unchanged when it is not one.
std::string withAssetExtras(std::string glb, const std::string& extras) {
  constexpr std::size_t kHeader = 12;
  if (glb.size() < kHeader + 8 || glb.compare(0, 4, "glTF") != 0 ||
      glb.compare(kHeader + 4, 4, "JSON") != 0) {
    return glb;
  }
  const std::uint32_t length = word(glb, kHeader);
  std::string json = glb.substr(kHeader + 8, length);
  const std::size_t asset = json.find("\"asset\":{");
  if (asset == std::string::npos) return glb;
  json.insert(asset + 9, "\"extras\":" + extras + ",");
  while (json.size() % 4 != 0 && json.back() == ' ') json.pop_back();
  while (json.size() % 4 != 0) json += ' ';
  std::string out = glb.substr(0, kHeader + 8) + json + glb.substr(kHeader + 8 + length);
  putWord(out, kHeader, static_cast<std::uint32_t>(json.size()));
  putWord(out, 8, static_cast<std::uint32_t>(out.size()));
  return out;
}

// The GLB made in memory, then written with its extras.
bool writeGlbWithExtras(const MeshScene& mesh, std::FILE* stream, const std::string& extras,
                        std::string& error) {
  const std::unique_ptr<aiScene> scene = sceneOf(mesh, MeshFormat::kGlb);
  Assimp::Exporter exporter;
  const aiExportDataBlob* blob = exporter.ExportToBlob(scene.get(), exporterOf(MeshFormat::kGlb));
  if (blob == nullptr) {
    error = std::string("Assimp could not write it: ") + exporter.GetErrorString();
    return false;
  }
  const std::string glb =
      withAssetExtras(std::string(static_cast<const char*>(blob->data), blob->size), extras);
  errno = 0;
  if (std::fwrite(glb.data(), 1, glb.size(), stream) != glb.size() || std::fflush(stream) != 0) {
    error = std::strerror(errno != 0 ? errno : EIO);
    return false;
  }
  return true;
}

// A binary STL's 80 bytes of header, which readers show as its title: the
// text, cut to fit and padded with NULs. It cannot begin "solid", which
// marks an ASCII STL, as provenance text never does.
bool writeStlHeader(std::FILE* stream, long start, const std::string& text) {
  std::string header = asciiLinePrefix(asciiLine(text), 80);
  header.resize(80, '\0');
  const long end = std::ftell(stream);
  return end >= 0 && std::fseek(stream, start, SEEK_SET) == 0 &&
         std::fwrite(header.data(), 1, header.size(), stream) == header.size() &&
         std::fseek(stream, end, SEEK_SET) == 0 && std::fflush(stream) == 0;
}

}  // namespace

bool writeMeshFile(const MeshScene& mesh, MeshFormat format, const std::string& path,
                   std::FILE* stream, std::FILE* materials, std::string& error,
                   const std::string& extras, const std::string& text) {
  if (format == MeshFormat::k3mf) {
    error = "a 3MF is written by lib3mf, not Assimp";
    return false;
  }
  if (format == MeshFormat::kGlb && !extras.empty()) {
    return writeGlbWithExtras(mesh, stream, extras, error);
  }
  const std::unique_ptr<aiScene> scene = sceneOf(mesh, format);
  Assimp::Exporter exporter;
  auto* streams = new OutputStreams();
  // Assimp names the .obj's library after the name it is given, from its
  // last dot and its last slash or backslash: it is given the library's own
  // name with the .obj's extension, whatever the path's directories hold.
  const std::string library = materialLibraryName(path);
  const std::string name =
      format == MeshFormat::kObj ? library.substr(0, library.size() - 4) + ".obj" : path;
  streams->add(name, stream);
  if (format == MeshFormat::kObj) streams->add(library, materials);
  exporter.SetIOHandler(streams);
  errno = 0;
  const long start = std::ftell(stream);
  // The comment comes first, Assimp's own after it.
  if (format == MeshFormat::kObj && !text.empty() &&
      std::fputs(("# " + asciiLine(text) + "\n").c_str(), stream) < 0) {
    error = std::strerror(errno != 0 ? errno : EIO);
    return false;
  }
  const bool exported = exporter.Export(scene.get(), exporterOf(format), name) == aiReturn_SUCCESS;
  if (exported && format == MeshFormat::kStl && !text.empty() &&
      !writeStlHeader(stream, start, text)) {
    error = std::strerror(errno != 0 ? errno : EIO);
    return false;
  }
  // A write that failed is the reason, whatever Assimp made of it.
  if (const int failedWith = streams->failure(); failedWith != 0) {
    error = std::strerror(failedWith);
    return false;
  }
  if (!exported) {
    error = std::string("Assimp could not write it: ") + exporter.GetErrorString();
    return false;
  }
  return true;
}
