#include "outputs/three_mf_file.h"

#include <Model/COM/NMR_DLLInterfaces.h>

#include "outputs/sha256.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using NMR::PLib3MFBase;

// An instance lib3mf made, released when it goes out of scope.
class Held {
 public:
  Held() = default;
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() {
    if (instance_ != nullptr) NMR::lib3mf_release(instance_);
  }
  PLib3MFBase** out() { return &instance_; }
  PLib3MFBase* get() const { return instance_; }

 private:
  PLib3MFBase* instance_ = nullptr;
};

// Where lib3mf's writes go: the renderer's file, whose first failure's errno
// is kept, since lib3mf makes its own message of it.
struct Sink {
  std::FILE* file;
  int failedWith = 0;
};

unsigned writeChunk(unsigned char* data, unsigned bytes, void* user) {
  auto* sink = static_cast<Sink*>(user);
  if (std::fwrite(data, 1, bytes, sink->file) == bytes) return 0;
  if (sink->failedWith == 0) sink->failedWith = errno != 0 ? errno : EIO;
  return 1;
}

unsigned seekTo(std::uint64_t position, void* user) {
  auto* sink = static_cast<Sink*>(user);
  if (std::fseek(sink->file, static_cast<long>(position), SEEK_SET) == 0) return 0;
  if (sink->failedWith == 0) sink->failedWith = errno != 0 ? errno : EIO;
  return 1;
}

unsigned char byteOf(float v) {
  return static_cast<unsigned char>(std::lround(std::fmin(1.0, std::fmax(0.0, v)) * 255.0));
}

std::string materialName(const SceneColour& colour) {
  char name[32];
  std::snprintf(name, sizeof name, "colour_%02x%02x%02x", byteOf(colour.r), byteOf(colour.g),
                byteOf(colour.b));
  return name;
}

// The error lib3mf kept on `instance` for the call that failed.
std::string lib3mfError(PLib3MFBase* instance) {
  DWORD code = 0;
  LPCSTR message = nullptr;
  if (instance != nullptr && NMR::lib3mf_getlasterror(instance, &code, &message) == 0 &&
      message != nullptr) {
    return std::string("lib3mf could not write it: ") + message;
  }
  return "lib3mf could not write it";
}

// One group of base materials, one for each part, in the parts' order.
bool addMaterials(PLib3MFBase* model, const MeshScene& mesh, DWORD& groupId, std::string& error) {
  Held group;
  if (NMR::lib3mf_model_addbasematerialgroup(model, group.out()) != 0 ||
      NMR::lib3mf_basematerial_getresourceid(group.get(), &groupId) != 0) {
    error = lib3mfError(model);
    return false;
  }
  for (const MeshPart& part : mesh.parts) {
    DWORD index = 0;
    const unsigned char r = byteOf(part.colour.r);
    const unsigned char g = byteOf(part.colour.g);
    const unsigned char b = byteOf(part.colour.b);
    // Added with its colour, a material is written transparent: it is made
    // opaque again.
    if (NMR::lib3mf_basematerial_addmaterialutf8(group.get(), materialName(part.colour).c_str(), r,
                                                 g, b, &index) != 0 ||
        NMR::lib3mf_basematerial_setdisplaycolorrgba(group.get(), index, r, g, b, 255) != 0) {
      error = lib3mfError(group.get());
      return false;
    }
  }
  return true;
}

// lib3mf gives the object and the build random identifiers; they are made
// from the model instead (a name-based UUID of its geometry and `role`), so
// that the same command writes the same bytes.
std::string uuidOf(const std::string& digest, const std::string& role) {
  Sha256 hash;
  hash.update(digest.data(), digest.size());
  hash.update(role.data(), role.size());
  std::string hex = hash.hexDigest().substr(0, 32);
  hex[12] = '8';  // RFC 9562's version 8, a UUID of the maker's own
  static const char kVariant[] = "89ab";
  hex[16] = kVariant[std::stoi(hex.substr(16, 1), nullptr, 16) & 3];
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
         hex.substr(16, 4) + "-" + hex.substr(20);
}

struct Geometry {
  std::vector<NMR::MODELMESHVERTEX> vertices;
  std::vector<NMR::MODELMESHTRIANGLE> triangles;
  // Each triangle's part, as an index into the material group.
  std::vector<DWORD> materials;
};

std::string digestOf(const Geometry& geometry, const std::string& description) {
  Sha256 hash;
  hash.update(geometry.vertices.data(), geometry.vertices.size() * sizeof(NMR::MODELMESHVERTEX));
  hash.update(geometry.triangles.data(),
              geometry.triangles.size() * sizeof(NMR::MODELMESHTRIANGLE));
  hash.update(geometry.materials.data(), geometry.materials.size() * sizeof(DWORD));
  hash.update(description.data(), description.size());
  return hash.hexDigest();
}

Geometry geometryOf(const MeshScene& mesh) {
  Geometry geometry;
  for (std::size_t p = 0; p < mesh.parts.size(); ++p) {
    const MeshPart& part = mesh.parts[p];
    const auto first = static_cast<DWORD>(geometry.vertices.size());
    for (const Point3& v : part.vertices) geometry.vertices.push_back({{v.x, v.y, v.z}});
    for (const auto& t : part.triangles) {
      geometry.triangles.push_back({{first + t[0], first + t[1], first + t[2]}});
      geometry.materials.push_back(static_cast<DWORD>(p));
    }
  }
  return geometry;
}

// The one object: its geometry, each triangle's material, and the first
// part's as the object's own, which 3MF wants of an object whose triangles
// have one.
bool addObject(PLib3MFBase* model, const MeshScene& mesh, DWORD groupId,
               const std::string& description, std::string& error) {
  Geometry geometry = geometryOf(mesh);
  const std::string digest = digestOf(geometry, description);
  Held object;
  if (NMR::lib3mf_model_addmeshobject(model, object.out()) != 0 ||
      NMR::lib3mf_object_setnameutf8(object.get(), "quadrivue") != 0 ||
      NMR::lib3mf_object_setuuidutf8(object.get(), uuidOf(digest, "object").c_str()) != 0 ||
      NMR::lib3mf_meshobject_setgeometry(
          object.get(), geometry.vertices.data(), static_cast<DWORD>(geometry.vertices.size()),
          geometry.triangles.data(), static_cast<DWORD>(geometry.triangles.size())) != 0) {
    error = lib3mfError(object.get() != nullptr ? object.get() : model);
    return false;
  }
  if (!geometry.triangles.empty()) {
    Held properties;
    std::vector<DWORD> groups(geometry.triangles.size(), groupId);
    Held defaults;
    if (NMR::lib3mf_meshobject_createpropertyhandler(object.get(), properties.out()) != 0 ||
        NMR::lib3mf_propertyhandler_setbasematerialarray(properties.get(), groups.data(),
                                                         geometry.materials.data()) != 0 ||
        NMR::lib3mf_object_createdefaultpropertyhandler(object.get(), defaults.out()) != 0 ||
        NMR::lib3mf_defaultpropertyhandler_setbasematerial(defaults.get(), groupId, 0) != 0) {
      error = lib3mfError(object.get());
      return false;
    }
  }
  Held item;
  if (NMR::lib3mf_model_addbuilditem(model, object.get(), nullptr, item.out()) != 0 ||
      NMR::lib3mf_builditem_setuuidutf8(item.get(), uuidOf(digest, "item").c_str()) != 0 ||
      NMR::lib3mf_model_setbuilduuidutf8(model, uuidOf(digest, "build").c_str()) != 0) {
    error = lib3mfError(model);
    return false;
  }
  return true;
}

bool writePackage(PLib3MFBase* model, std::FILE* stream, std::string& error) {
  Held writer;
  if (NMR::lib3mf_model_querywriter(model, "3mf", writer.out()) != 0) {
    error = lib3mfError(model);
    return false;
  }
  Sink sink{stream};
  errno = 0;
  const bool written =
      NMR::lib3mf_writer_writetocallback(writer.get(), reinterpret_cast<void*>(&writeChunk),
                                         reinterpret_cast<void*>(&seekTo), &sink) == 0;
  if (sink.failedWith == 0 && std::fflush(stream) != 0) sink.failedWith = errno;
  // A write that failed is the reason, whatever lib3mf made of it.
  if (sink.failedWith != 0) {
    error = std::strerror(sink.failedWith);
    return false;
  }
  if (!written) {
    error = lib3mfError(writer.get());
    return false;
  }
  return true;
}

}  // namespace

bool writeThreeMfFile(const MeshScene& mesh, std::FILE* stream, std::string& error,
                      const std::string& description) {
  Held model;
  if (NMR::lib3mf_createmodel(model.out()) != 0) {
    error = "lib3mf could not make a model";
    return false;
  }
  if (NMR::lib3mf_model_setunit(model.get(), NMR::MODELUNIT_MILLIMETER) != 0 ||
      (!description.empty() &&
       NMR::lib3mf_model_addmetadatautf8(model.get(), "Description", description.c_str()) != 0)) {
    error = lib3mfError(model.get());
    return false;
  }
  DWORD groupId = 0;
  return addMaterials(model.get(), mesh, groupId, error) &&
         addObject(model.get(), mesh, groupId, description, error) &&
         writePackage(model.get(), stream, error);
}
