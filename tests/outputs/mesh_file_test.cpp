// The mesh files as their readers meet them: STL's triangle count, the OBJ's
// indices and materials, the GLB's header; names by their extensions.
#include "outputs/mesh_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "obj_summary.h"
#include "x_session.h"

namespace {

struct FormatCase {
  const char* path;
  std::optional<MeshFormat> format;
};

class MeshFormats : public testing::TestWithParam<FormatCase> {};

TEST_P(MeshFormats, AreTheExtensions) {
  EXPECT_EQ(meshFormatOf(GetParam().path), GetParam().format);
}

INSTANTIATE_TEST_SUITE_P(Table, MeshFormats,
                         testing::Values(FormatCase{"a.stl", MeshFormat::kStl},
                                         FormatCase{"dir/A.OBJ", MeshFormat::kObj},
                                         FormatCase{"x.y.glb", MeshFormat::kGlb},
                                         FormatCase{"a.3MF", MeshFormat::k3mf},
                                         FormatCase{"a.gltf", std::nullopt},
                                         FormatCase{"stl", std::nullopt},
                                         FormatCase{"dir.stl/file", std::nullopt}));

TEST(MaterialLibraryPath, ReplacesTheExtension) {
  EXPECT_EQ(materialLibraryPath("out/view.obj"), "out/view.mtl");
  EXPECT_EQ(materialLibraryPath("VIEW.OBJ"), "VIEW.mtl");
}

// An .obj's mtllib line is one line of names that spaces part; Assimp's
// writer ends a directory at a backslash. Whatever else a name holds is
// written as it is.
TEST(MaterialLibraryName, IsRefusedWhereTheMtllibLineCannotHoldIt) {
  EXPECT_EQ(materialLibraryName("out/view.obj"), "view.mtl");
  EXPECT_EQ(materialLibraryName("/a.b/view"), "view.mtl");
  EXPECT_EQ(mtllibRefusal("view.mtl"), "");
  EXPECT_EQ(mtllibRefusal("vue d\xc3\xa9j\xc3\xa0-#1.mtl"), "it holds a space");
  EXPECT_EQ(mtllibRefusal("d\xc3\xa9j\xc3\xa0_#1.mtl"), "");
  EXPECT_EQ(mtllibRefusal("a\nb.mtl"), "it holds a line break");
  EXPECT_EQ(mtllibRefusal("a\rb.mtl"), "it holds a line break");
  EXPECT_EQ(mtllibRefusal("a\tb.mtl"), "it holds a control character");
  EXPECT_EQ(mtllibRefusal("a\x7f.mtl"), "it holds a control character");
  EXPECT_EQ(mtllibRefusal("a\\b.mtl"), "it holds a backslash");
}

// Two colours: a triangle of black and a tetrahedron of grey.
MeshScene twoParts() {
  MeshScene mesh;
  MeshPart black;
  black.colour = {0, 0, 0};
  MeshPart grey;
  grey.colour = {0.1f, 0.1f, 0.1f};
  auto corner = [](float x, float y, float z) {
    Point3 p;
    p.set(x, y, z);
    return p;
  };
  black.vertices = {corner(0, 0, 0), corner(1, 0, 0), corner(0, 1, 0)};
  black.normals = {corner(0, 0, 1), corner(0, 0, 1), corner(0, 0, 1)};
  black.triangles = {{0, 1, 2}};
  grey.vertices = {corner(0, 0, 2), corner(1, 0, 2), corner(0, 1, 2), corner(0, 0, 3)};
  grey.normals = grey.vertices;
  grey.triangles = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
  mesh.parts = {black, grey};
  return mesh;
}

class MeshFiles : public testing::Test {
 protected:
  std::string write(MeshFormat format, const std::string& name) {
    const std::string path = dir.path() + "/" + name;
    std::FILE* stream = std::fopen(path.c_str(), "wb");
    std::FILE* materials =
        format == MeshFormat::kObj ? std::fopen(materialLibraryPath(path).c_str(), "wb") : nullptr;
    std::string error;
    EXPECT_TRUE(writeMeshFile(twoParts(), format, path, stream, materials, error)) << error;
    std::fclose(stream);
    if (materials != nullptr) std::fclose(materials);
    return readFile(path);
  }

  TempDir dir{"quadrivue-mesh-file"};
};

TEST_F(MeshFiles, AnStlIsBinaryWithEveryTriangle) {
  const std::string stl = write(MeshFormat::kStl, "m.stl");
  ASSERT_GE(stl.size(), 84u);
  std::uint32_t count = 0;
  std::memcpy(&count, stl.data() + 80, 4);
  EXPECT_EQ(count, 5u);
  EXPECT_EQ(stl.size(), 84u + 50u * count);
}

// Every index of a face names a position and a normal the file has (they
// count from 1 over the whole file), and every material used is in the
// library that the mtllib line names, with the colour as its diffuse.
TEST_F(MeshFiles, AnObjsIndicesAndMaterialsAreAllThere) {
  const ObjSummary obj = summariseObj(write(MeshFormat::kObj, "m.obj"));
  const std::string mtl = readFile(dir.path() + "/m.mtl");
  EXPECT_EQ(obj.faces, 5);
  EXPECT_EQ(obj.nonTriangles, 0);
  EXPECT_EQ(obj.badCorners, 0);
  EXPECT_EQ(obj.library, "m.mtl");
  EXPECT_EQ(obj.materials, (std::set<std::string>{"colour_000000", "colour_1a1a1a"}));
  for (const std::string& name : obj.materials) {
    EXPECT_NE(mtl.find("newmtl " + name), std::string::npos);
  }
  EXPECT_NE(mtl.find("Kd 0.100000001 0.100000001 0.100000001"), std::string::npos) << mtl;
}

TEST_F(MeshFiles, AGlbIsGltfTwoBinary) {
  const std::string glb = write(MeshFormat::kGlb, "m.glb");
  ASSERT_GE(glb.size(), 20u);
  EXPECT_EQ(glb.substr(0, 4), "glTF");
  std::uint32_t version = 0;
  std::uint32_t length = 0;
  std::memcpy(&version, glb.data() + 4, 4);
  std::memcpy(&length, glb.data() + 8, 4);
  EXPECT_EQ(version, 2u);
  EXPECT_EQ(length, glb.size());
  // The grid's grey is linear in glTF: ((0.1 + 0.055) / 1.055)^2.4.
  EXPECT_NE(glb.find("\"name\":\"colour_1a1a1a\""), std::string::npos);
}

// On a full disk (/dev/full takes no byte) every format says the write's
// reason, though Assimp's STL writer looks at no write's result.
TEST(MeshFilesOnAFullDisk, SayWhy) {
  for (const MeshFormat format : {MeshFormat::kStl, MeshFormat::kObj, MeshFormat::kGlb}) {
    SCOPED_TRACE(static_cast<int>(format));
    std::FILE* full = std::fopen("/dev/full", "wb");
    std::FILE* materials = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    ASSERT_NE(materials, nullptr);
    std::string error;
    EXPECT_FALSE(writeMeshFile(twoParts(), format, "m.obj", full,
                               format == MeshFormat::kObj ? materials : nullptr, error));
    EXPECT_EQ(error, "No space left on device");
    std::fclose(full);
    std::fclose(materials);
  }
}

}  // namespace
