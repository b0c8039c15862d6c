// The real quadrivue-render's meshes, read back as a slicer and a viewer
// would: every STL closed, the OBJ's indices and materials all there, every
// GLB passed by the Khronos glTF validator, and the mesh seen from the
// viewer's eye covering the PNG's ink.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <Model/COM/NMR_DLLInterfaces.h>

#include "directory_entries.h"
#include "obj_summary.h"
#include "run_renderer.h"
#include "x_session.h"

namespace {

std::string exampleCollection() { return readFile(QUADRIVUE_EXAMPLES_DIR "/tovTrans1A.txt"); }

using Corner = std::array<float, 3>;
using Triangle = std::array<Corner, 3>;

// A binary STL: 80 bytes of header, the count, and 50 bytes a triangle (its
// normal, three corners, two bytes of attributes).
bool readStl(const std::string& bytes, std::vector<Triangle>& triangles) {
  if (bytes.size() < 84) return false;
  std::uint32_t count = 0;
  std::memcpy(&count, bytes.data() + 80, 4);
  if (bytes.size() != 84 + 50ull * count) return false;
  triangles.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    for (int c = 0; c < 3; ++c)
      std::memcpy(triangles[i][c].data(), bytes.data() + 84 + 50ull * i + 12 + 12 * c, 12);
  }
  return true;
}

// Edges by their corners' positions, as a slicer joins them: how many join
// other than two triangles, and how many run the same way in two of them.
struct EdgeCount {
  std::size_t edges = 0;
  std::size_t notTwo = 0;
  std::size_t sameWay = 0;
};

EdgeCount countEdges(const std::vector<Triangle>& triangles) {
  std::map<std::pair<Corner, Corner>, int> directed;
  for (const Triangle& t : triangles) {
    for (int i = 0; i < 3; ++i) ++directed[{t[i], t[(i + 1) % 3]}];
  }
  EdgeCount count;
  std::set<std::pair<Corner, Corner>> undirected;
  for (const auto& [edge, n] : directed) {
    const auto key = std::minmax(edge.first, edge.second);
    if (!undirected.insert(key).second) continue;
    const auto reverse = directed.find({edge.second, edge.first});
    const int back = reverse == directed.end() ? 0 : reverse->second;
    ++count.edges;
    count.notTwo += n + back != 2 ? 1 : 0;
    count.sameWay += n > 1 || back > 1 ? 1 : 0;
  }
  return count;
}

bool succeeded(const ProgramRun& run) {
  return run.ended && WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0;
}

class RenderMeshes : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.write("c.txt", exampleCollection())); }

  RenderRun render(const std::vector<std::string>& args) {
    return renderSucceeding("c.txt", args, dir.path());
  }

  std::string at(const std::string& name) const { return dir.path() + "/" + name; }

  TempDir dir{"quadrivue-render-meshes"};
};

// Views with every kind of line: the start; the grid and the rays, whose
// lines lie on the axes and on one another; meridian 0, whose strips all
// trace one circle; an orbit from below and a zoom; a thick tube; the GLB
// with what made it in its asset's extras.
struct MeshView {
  const char* name;
  std::vector<std::string> args;
};

const MeshView kViews[] = {
    {"Start", {}},
    {"GridAndRays", {"--keys", "xb"}},
    {"MeridianZero", {"--keys", "l"}},
    {"OrbitedAndZoomed", {"--orbit", "250,-120", "--zoom", "40"}},
    {"ThickTubes", {"--keys", "x", "--tube", "0.2"}},
    {"NamingWhatMadeIt", {"--keys", ">", "--provenance"}},
};

class Meshes : public RenderMeshes, public testing::WithParamInterface<MeshView> {};

TEST_P(Meshes, AreClosedStlsAndValidGlbs) {
  std::vector<std::string> args = GetParam().args;
  for (const char* word : {"--mesh", "v.stl"}) args.emplace_back(word);
  const std::string report = render(args).out;
  std::vector<Triangle> triangles;
  ASSERT_TRUE(readStl(readFile(at("v.stl")), triangles));
  ASSERT_GT(triangles.size(), 1000u);
  const EdgeCount edges = countEdges(triangles);
  EXPECT_EQ(edges.notTwo, 0u) << "of " << edges.edges << " edges";
  EXPECT_EQ(edges.sameWay, 0u) << "of " << edges.edges << " edges";
  std::fprintf(stderr, "%s: %zu triangles, %zu edges\n", GetParam().name, triangles.size(),
               edges.edges);

  // The same view as glTF, which the validator passes with no error; the
  // report is the viewer's whatever is written.
  args.back() = "v.glb";
  EXPECT_EQ(render(args).out, report);
  const ProgramRun validated =
      runToEnd("node", {QUADRIVUE_GLTF_VALIDATOR, at("v.glb")}, dir.path(), 0, 120.0);
  EXPECT_TRUE(succeeded(validated)) << validated.out << validated.err;
  EXPECT_EQ(validated.out.rfind("0 errors, ", 0), 0u) << validated.out;
  std::fprintf(stderr, "%s: GLB %zu bytes, validator: %s", GetParam().name,
               readFile(at("v.glb")).size(), validated.out.c_str());
}

INSTANTIATE_TEST_SUITE_P(Views, Meshes, testing::ValuesIn(kViews),
                         [](const testing::TestParamInfo<MeshView>& info) {
                           return std::string(info.param.name);
                         });

// Hostile figures: each is refused with status 1 and its one line, leaving
// nothing behind (the PNG asked for with it included), or its mesh is sound:
// a closed STL and a GLB the validator passes. The collections: the figure
// scaled to a point, by 1e400 (read as the largest float, so its tubes
// overflow), by 2e38 twice (past the floats: the frame leaves it out), by
// 1e38 (finite), and carried 1e6 along x (tubes sized by the cage and the
// axes, not the distance between them, and too thin there).
struct HostileFigure {
  const char* name;
  const char* collection;  // nullptr: the example's
  std::vector<std::string> args;
  const char* refusal;  // nullptr: the mesh is made; a * stands for any count
};

// Whether `line` is `pattern`, each * in it a run of digits.
bool matches(const std::string& line, const std::string& pattern) {
  std::size_t at = 0;
  std::size_t from = 0;
  for (std::size_t star = pattern.find('*'); star != std::string::npos;
       star = pattern.find('*', from)) {
    if (line.compare(at, star - from, pattern, from, star - from) != 0) return false;
    at += star - from;
    const std::size_t digits = line.find_first_not_of("0123456789", at);
    if (digits == at || digits == std::string::npos) return false;
    at = digits;
    from = star + 1;
  }
  return line.compare(at, std::string::npos, pattern, from, std::string::npos) == 0;
}

const HostileFigure kHostile[] = {
    {"CollapsedToAPoint",
     "0.5 0.3 0.2 1.5\n1\n1 0 1 1 1 1\n",
     {},
     "the cage is collapsed to a point, so there is no figure to make"},
    {"ScaledByTheLargestFloat",
     "0.5 0.3 0.2 1.5\n1\n1 1e400 1 1 1 1\n",
     {},
     "5135 of the mesh's * facets would have corners beyond a float's range"},
    {"ScaledPastTheFloats",
     "0.5 0.3 0.2 1.5\n2\n1 2e38 1 1 1 1\n1 2e38 1 1 1 1\n",
     {},
     "1800 of the cage's 1800 points are beyond a float's range (the collection carries them "
     "past 3.4e38)"},
    {"ScaledBy1e38", "0.5 0.3 0.2 1.5\n1\n1 1e38 1 1 1 1\n", {}, nullptr},
    {"CarriedFar",
     "0.5 0.3 0.2 1.5\n1\n2 1e6 1 0 0 0\n",
     {},
     "tubes of radius 0.028 are too thin for coordinates as large as 1e+06: their facets would "
     "have no area in the file's floats (a radius of at least 0.953675 is needed)"},
    {"TubesOfATenMillionth",
     nullptr,
     {"--tube", "1e-7"},
     "tubes of radius 1e-07 are too thin for coordinates as large as 2.6: their facets would "
     "have no area in the file's floats (a radius of at least 2.47955e-06 is needed)"},
    {"TubesThinnestTaken", nullptr, {"--tube", "2.5e-6"}, nullptr},
    {"TubesWidestTaken", nullptr, {"--tube", "0.57"}, nullptr},
    {"TubesThatSwallowIt",
     nullptr,
     {"--tube", "1e5"},
     "tubes of radius 100000 would swallow the cage, which is 2.31319 across (a radius of at "
     "most 0.578298 keeps its lines)"},
};

class HostileFigures : public RenderMeshes, public testing::WithParamInterface<HostileFigure> {};

TEST_P(HostileFigures, AreRefusedInOneLineOrMadeSound) {
  const HostileFigure& figure = GetParam();
  if (figure.collection) {
    ASSERT_TRUE(dir.write("c.txt", figure.collection));
  }
  for (const char* name : {"v.stl", "v.glb"}) {
    SCOPED_TRACE(name);
    std::vector<std::string> args{"c.txt", "--out", "v.png", "--mesh", name};
    args.insert(args.end(), figure.args.begin(), figure.args.end());
    const RenderRun r = runRenderer(args, dir.path());
    if (figure.refusal) {
      EXPECT_EQ(r.exitCode, 1);
      const std::vector<std::string> lines = linesOf(r.err);
      ASSERT_FALSE(lines.empty());
      EXPECT_PRED2(
          matches, lines.back(),
          std::string("quadrivue-render: cannot make the mesh ") + name + ": " + figure.refusal);
      EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{"c.txt"});
      continue;
    }
    EXPECT_EQ(r.exitCode, 0) << r.err;
  }
  if (figure.refusal) return;
  std::vector<Triangle> triangles;
  ASSERT_TRUE(readStl(readFile(at("v.stl")), triangles));
  ASSERT_GT(triangles.size(), 1000u);
  const EdgeCount edges = countEdges(triangles);
  EXPECT_EQ(edges.notTwo, 0u) << "of " << edges.edges << " edges";
  EXPECT_EQ(edges.sameWay, 0u) << "of " << edges.edges << " edges";
  const ProgramRun validated =
      runToEnd("node", {QUADRIVUE_GLTF_VALIDATOR, at("v.glb")}, dir.path(), 0, 120.0);
  EXPECT_TRUE(succeeded(validated)) << validated.out << validated.err;
  EXPECT_EQ(validated.out.rfind("0 errors, ", 0), 0u) << validated.out;
}

INSTANTIATE_TEST_SUITE_P(Table, HostileFigures, testing::ValuesIn(kHostile),
                         [](const testing::TestParamInfo<HostileFigure>& info) {
                           return std::string(info.param.name);
                         });

// The largest side of the box around an STL's corners.
float stlSide(const std::vector<Triangle>& triangles) {
  Corner low{1e30f, 1e30f, 1e30f};
  Corner high{-1e30f, -1e30f, -1e30f};
  for (const Triangle& t : triangles) {
    for (const Corner& c : t) {
      for (int k = 0; k < 3; ++k) {
        low[k] = std::min(low[k], c[k]);
        high[k] = std::max(high[k], c[k]);
      }
    }
  }
  return std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
}

// The same of a GLB's positions, as its accessors' bounds give it.
constexpr const char* kGlbSide = R"(
const b = require('fs').readFileSync(process.argv[1]);
const json = JSON.parse(b.subarray(20, 20 + b.readUInt32LE(12)).toString());
const low = [Infinity, Infinity, Infinity], high = [-Infinity, -Infinity, -Infinity];
for (const mesh of json.meshes) for (const p of mesh.primitives) {
  const a = json.accessors[p.attributes.POSITION];
  for (let k = 0; k < 3; ++k) { low[k] = Math.min(low[k], a.min[k]); high[k] = Math.max(high[k], a.max[k]); }
}
console.log(Math.max(...high.map((h, k) => h - low[k])));
)";

// --print-size 100 makes what the frame draws 100 mm at its largest side, the
// tubes (--tube in millimetres, a 200th of it by default) and their joints
// (a fifth wider) reaching beyond it at one end: 100 + 1.2 R in all. The GLB
// is the same in metres; both stay closed and valid.
TEST_F(RenderMeshes, APrintSizeIsTheModelsSideInMillimetres) {
  for (const double tube : {0.0, 1.0, 0.2}) {
    SCOPED_TRACE(tube);
    const double radius = tube > 0.0 ? tube : 0.5;
    for (const char* name : {"p.stl", "p.glb"}) {
      std::vector<std::string> args{"--mesh", name, "--print-size", "100"};
      if (tube > 0.0) {
        args.emplace_back("--tube");
        args.push_back(std::to_string(tube));
      }
      render(args);
    }
    std::vector<Triangle> triangles;
    ASSERT_TRUE(readStl(readFile(at("p.stl")), triangles));
    EXPECT_NEAR(stlSide(triangles), 100.0 + 1.2 * radius, 2e-3);
    const EdgeCount edges = countEdges(triangles);
    EXPECT_EQ(edges.notTwo, 0u);
    const ProgramRun side = runToEnd("node", {"-e", kGlbSide, at("p.glb")}, dir.path(), 0, 60.0);
    ASSERT_TRUE(succeeded(side)) << side.err;
    EXPECT_NEAR(std::stod(side.out), (100.0 + 1.2 * radius) / 1000.0, 2e-6) << side.out;
    const ProgramRun validated =
        runToEnd("node", {QUADRIVUE_GLTF_VALIDATOR, at("p.glb")}, dir.path(), 0, 120.0);
    EXPECT_EQ(validated.out.rfind("0 errors, ", 0), 0u) << validated.out;
  }
}

// --base adds a plate of 12 triangles under the model: its footprint the
// model's in x and y, from a tube radius above its lowest point to three
// below (0.5 mm tubes on a 100 mm print), closed with the rest.
TEST_F(RenderMeshes, ABaseIsAPlateUnderTheModelsLowestPoint) {
  render({"--mesh", "plain.stl", "--print-size", "100"});
  render({"--mesh", "based.stl", "--print-size", "100", "--base"});
  std::vector<Triangle> plain;
  std::vector<Triangle> based;
  ASSERT_TRUE(readStl(readFile(at("plain.stl")), plain));
  ASSERT_TRUE(readStl(readFile(at("based.stl")), based));
  ASSERT_EQ(based.size(), plain.size() + 12);
  const auto bounds = [](const std::vector<Triangle>& triangles, Corner& low, Corner& high) {
    low = {1e30f, 1e30f, 1e30f};
    high = {-1e30f, -1e30f, -1e30f};
    for (const Triangle& t : triangles) {
      for (const Corner& c : t) {
        for (int k = 0; k < 3; ++k) {
          low[k] = std::min(low[k], c[k]);
          high[k] = std::max(high[k], c[k]);
        }
      }
    }
  };
  Corner low{}, high{}, baseLow{}, baseHigh{};
  bounds(plain, low, high);
  bounds(based, baseLow, baseHigh);
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(baseLow[k], low[k]);
    EXPECT_EQ(baseHigh[k], high[k]);
  }
  EXPECT_NEAR(baseLow[2], low[2] - 1.5f, 1e-4);
  EXPECT_EQ(baseHigh[2], high[2]);
  // Its bottom: the two triangles that lie on the lowest plane.
  int onTheBed = 0;
  for (const Triangle& t : based) {
    onTheBed += t[0][2] == baseLow[2] && t[1][2] == baseLow[2] && t[2][2] == baseLow[2] ? 1 : 0;
  }
  EXPECT_EQ(onTheBed, 2);
  const EdgeCount edges = countEdges(based);
  EXPECT_EQ(edges.notTwo, 0u);
  EXPECT_EQ(edges.sameWay, 0u);
}

// What lib3mf's own reader finds in a 3MF: its unit, its metadata, its one
// object's vertices and triangles, and each triangle's base material (its
// name and display colour).
struct ThreeMf {
  DWORD unit = 0;
  std::map<std::string, std::string> metadata;
  long objects = 0;
  long vertices = 0;
  std::vector<Triangle> triangles;
  std::vector<std::string> materials;
  std::map<std::string, std::string> colours;  // name: #RRGGBBAA
};

class Held {
 public:
  Held() = default;
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() {
    if (p != nullptr) NMR::lib3mf_release(p);
  }
  NMR::PLib3MFBase** out() { return &p; }
  NMR::PLib3MFBase* p = nullptr;
};

std::string utf8Of(const std::function<int(char*, ULONG, ULONG*)>& get) {
  ULONG needed = 0;
  if (get(nullptr, 0, &needed) != 0) return "?";
  std::string text(needed + 1, '\0');
  if (get(text.data(), needed + 1, &needed) != 0) return "?";
  text.resize(needed);
  return text;
}

void readMaterials(NMR::PLib3MFBase* model, ThreeMf& read) {
  Held groups;
  ASSERT_EQ(NMR::lib3mf_model_getbasematerials(model, groups.out()), 0);
  BOOL more = 0;
  while (NMR::lib3mf_resourceiterator_movenext(groups.p, &more) == 0 && more) {
    Held group;
    ASSERT_EQ(NMR::lib3mf_resourceiterator_getcurrent(groups.p, group.out()), 0);
    DWORD count = 0;
    ASSERT_EQ(NMR::lib3mf_basematerial_getcount(group.p, &count), 0);
    for (DWORD i = 0; i < count; ++i) {
      const std::string name = utf8Of([&](char* b, ULONG n, ULONG* needed) {
        return NMR::lib3mf_basematerial_getnameutf8(group.p, i, b, n, needed);
      });
      BYTE rgba[4] = {};
      ASSERT_EQ(NMR::lib3mf_basematerial_getdisplaycolor(group.p, i, &rgba[0], &rgba[1], &rgba[2],
                                                         &rgba[3]),
                0);
      char hex[16];
      std::snprintf(hex, sizeof hex, "#%02X%02X%02X%02X", rgba[0], rgba[1], rgba[2], rgba[3]);
      read.colours[name] = hex;
      read.materials.push_back(name);
    }
  }
}

void readObject(NMR::PLib3MFBase* object, ThreeMf& read) {
  DWORD vertexCount = 0;
  DWORD triangleCount = 0;
  ASSERT_EQ(NMR::lib3mf_meshobject_getvertexcount(object, &vertexCount), 0);
  ASSERT_EQ(NMR::lib3mf_meshobject_gettrianglecount(object, &triangleCount), 0);
  read.vertices += vertexCount;
  std::vector<NMR::MODELMESHVERTEX> vertices(vertexCount);
  std::vector<NMR::MODELMESHTRIANGLE> triangles(triangleCount);
  ASSERT_EQ(NMR::lib3mf_meshobject_getvertices(object, vertices.data(), vertexCount, nullptr), 0);
  ASSERT_EQ(
      NMR::lib3mf_meshobject_gettriangleindices(object, triangles.data(), triangleCount, nullptr),
      0);
  for (const NMR::MODELMESHTRIANGLE& t : triangles) {
    Triangle corners;
    for (int c = 0; c < 3; ++c) {
      for (int k = 0; k < 3; ++k) corners[c][k] = vertices[t.m_nIndices[c]].m_fPosition[k];
    }
    read.triangles.push_back(corners);
  }
  Held properties;
  ASSERT_EQ(NMR::lib3mf_meshobject_createpropertyhandler(object, properties.out()), 0);
  std::vector<DWORD> groups(triangleCount);
  std::vector<DWORD> indices(triangleCount);
  ASSERT_EQ(
      NMR::lib3mf_propertyhandler_getbasematerialarray(properties.p, groups.data(), indices.data()),
      0);
  for (DWORD i = 0; i < triangleCount; ++i) {
    ASSERT_NE(groups[i], 0u) << "triangle " << i << " has no material";
    ASSERT_LT(indices[i], read.materials.size());
  }
}

ThreeMf readThreeMf(const std::string& path) {
  ThreeMf read;
  Held model;
  Held reader;
  EXPECT_EQ(NMR::lib3mf_createmodel(model.out()), 0);
  EXPECT_EQ(NMR::lib3mf_model_queryreader(model.p, "3mf", reader.out()), 0);
  EXPECT_EQ(NMR::lib3mf_reader_setstrictmodeactive(reader.p, 1), 0);
  if (NMR::lib3mf_reader_readfromfileutf8(reader.p, path.c_str()) != 0) {
    ADD_FAILURE() << "lib3mf cannot read " << path;
    return read;
  }
  NMR::lib3mf_model_getunit(model.p, &read.unit);
  DWORD entries = 0;
  NMR::lib3mf_model_getmetadatacount(model.p, &entries);
  for (DWORD i = 0; i < entries; ++i) {
    const std::string key = utf8Of([&](char* b, ULONG n, ULONG* needed) {
      return NMR::lib3mf_model_getmetadatakeyutf8(model.p, i, b, n, needed);
    });
    read.metadata[key] = utf8Of([&](char* b, ULONG n, ULONG* needed) {
      return NMR::lib3mf_model_getmetadatavalueutf8(model.p, i, b, n, needed);
    });
  }
  readMaterials(model.p, read);
  Held objects;
  EXPECT_EQ(NMR::lib3mf_model_getmeshobjects(model.p, objects.out()), 0);
  BOOL more = 0;
  while (NMR::lib3mf_resourceiterator_movenext(objects.p, &more) == 0 && more) {
    Held object;
    EXPECT_EQ(NMR::lib3mf_resourceiterator_getcurrent(objects.p, object.out()), 0);
    ++read.objects;
    readObject(object.p, read);
  }
  return read;
}

// The 3MF, read back by lib3mf: the STL's triangles (its corners to the
// file's six decimals) on the OBJ's positions, one object in millimetres,
// 100 mm across without a print size (the STL's side at --print-size 100),
// closed, every triangle with a base
// material, named and coloured as the OBJ's materials are; the same bytes on
// every run; what made it in its Description.
TEST_F(RenderMeshes, A3mfIsTheStlsMeshInMillimetresWithItsColours) {
  const std::vector<std::string> view{"--keys", "x>"};
  const auto with = [&view](std::vector<std::string> args) {
    args.insert(args.begin(), view.begin(), view.end());
    return args;
  };
  render(with({"--mesh", "v.stl", "--print-size", "100"}));
  render(with({"--mesh", "v.obj", "--print-size", "100"}));
  render(with({"--mesh", "v.3mf"}));
  render(with({"--mesh", "again.3mf"}));
  EXPECT_EQ(readFile(at("v.3mf")), readFile(at("again.3mf")));
  std::vector<Triangle> stl;
  ASSERT_TRUE(readStl(readFile(at("v.stl")), stl));
  const ObjSummary obj = summariseObj(readFile(at("v.obj")));

  const ThreeMf read = readThreeMf(at("v.3mf"));
  EXPECT_EQ(read.unit, static_cast<DWORD>(NMR::MODELUNIT_MILLIMETER));
  EXPECT_EQ(read.objects, 1);
  const auto positions = [](const std::vector<Triangle>& triangles) {
    std::set<Corner> corners;
    for (const Triangle& t : triangles) corners.insert(t.begin(), t.end());
    return static_cast<long>(corners.size());
  };
  EXPECT_EQ(positions(read.triangles), obj.positions);
  EXPECT_GE(read.vertices, obj.positions);
  ASSERT_EQ(read.triangles.size(), stl.size());
  // Cut to six decimals, then read back into the nearest float.
  std::size_t apart = 0;
  for (std::size_t t = 0; t < stl.size(); ++t) {
    for (int c = 0; c < 3; ++c) {
      for (int k = 0; k < 3; ++k) {
        const float at = stl[t][c][k];
        apart += std::fabs(read.triangles[t][c][k] - at) > 1e-6f + std::fabs(at) * 0x1p-24f;
      }
    }
  }
  EXPECT_EQ(apart, 0u);
  EXPECT_NEAR(stlSide(read.triangles), stlSide(stl), 1e-5);
  const EdgeCount edges = countEdges(read.triangles);
  EXPECT_EQ(edges.notTwo, 0u) << "of " << edges.edges << " edges";
  EXPECT_EQ(edges.sameWay, 0u) << "of " << edges.edges << " edges";
  EXPECT_EQ(std::set<std::string>(read.materials.begin(), read.materials.end()), obj.materials);
  for (const auto& [name, colour] : read.colours) {
    std::string rgb = name.substr(7);
    for (char& ch : rgb) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(colour, "#" + rgb + "FF") << name;
  }
  EXPECT_TRUE(read.metadata.empty());

  render(with({"--mesh", "named.3mf", "--print-size", "50", "--provenance"}));
  const ThreeMf named = readThreeMf(at("named.3mf"));
  EXPECT_NEAR(stlSide(named.triangles), stlSide(stl) / 2.0, 1e-5);
  EXPECT_EQ(named.metadata, (std::map<std::string, std::string>{
                                {"Description", "collection c.txt; events --keys 'x>'; step 1"}}));
}

// A 3MF is refused as the other meshes are, and also where its six decimals
// would flatten the facets that floats keep apart.
TEST_F(RenderMeshes, A3mfThatCannotBeSoundIsRefused) {
  const struct {
    const char* collection;
    std::vector<std::string> args;
    const char* refusal;
  } cases[] = {
      {"0.5 0.3 0.2 1.5\n1\n1 0 1 1 1 1\n",
       {},
       "the cage is collapsed to a point, so there is no figure to make"},
      {nullptr,
       {"--print-size", "0.0001"},
       "* of the mesh's * facets would have no area in the file's 6 decimals"},
      // In millimetres, as a 3MF's tubes are.
      {nullptr,
       {"--tube", "30"},
       "tubes of radius 30 mm would swallow the cage, which is 63.2608 mm across (a radius of "
       "at most 15.8152 mm keeps its lines)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusal);
    ASSERT_TRUE(dir.write("c.txt", c.collection ? c.collection : exampleCollection()));
    std::vector<std::string> args{"c.txt", "--mesh", "v.3mf"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const RenderRun r = runRenderer(args, dir.path());
    EXPECT_EQ(r.exitCode, 1);
    const std::vector<std::string> lines = linesOf(r.err);
    ASSERT_FALSE(lines.empty());
    EXPECT_PRED2(matches, lines.back(),
                 std::string("quadrivue-render: cannot make the mesh v.3mf: ") + c.refusal);
    EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{"c.txt"});
  }
}

// The OBJ and its library: every face's corners name positions and normals
// the file has, every material it uses is in the library its mtllib line
// names, beside it, with the viewer's colours as diffuse.
TEST_F(RenderMeshes, AnObjNamesOnlyWhatItAndItsLibraryHold) {
  render({"--keys", "x", "--mesh", "v.obj"});
  EXPECT_EQ(directoryEntries(dir.path()), (std::vector<std::string>{"c.txt", "v.mtl", "v.obj"}));
  const ObjSummary obj = summariseObj(readFile(at("v.obj")));
  const std::string mtl = readFile(at("v.mtl"));
  EXPECT_GT(obj.faces, 1000);
  EXPECT_EQ(obj.nonTriangles, 0);
  EXPECT_EQ(obj.badCorners, 0);
  EXPECT_EQ(obj.library, "v.mtl");
  // Black, the grid's grey, red, green, blue and magenta.
  EXPECT_EQ(obj.materials,
            (std::set<std::string>{"colour_000000", "colour_1a1a1a", "colour_ff0000",
                                   "colour_00ff00", "colour_0000ff", "colour_ff00ff"}));
  for (const std::string& name : obj.materials) {
    EXPECT_NE(mtl.find("newmtl " + name), std::string::npos);
  }
}

// An .obj written through a symbolic link gets its library beside the file
// the link names, where a reader of that file looks for it; nothing is made
// beside the link.
TEST_F(RenderMeshes, AnObjsLibraryGoesBesideTheFileItsNameReaches) {
  ASSERT_EQ(mkdir(at("real").c_str(), 0755), 0);
  ASSERT_TRUE(dir.write("real/data.obj", "the old mesh"));
  ASSERT_EQ(symlink("real/data.obj", at("link.obj").c_str()), 0);
  render({"--mesh", "link.obj"});
  EXPECT_EQ(directoryEntries(dir.path()), (std::vector<std::string>{"c.txt", "link.obj", "real"}));
  EXPECT_EQ(directoryEntries(at("real")), (std::vector<std::string>{"data.mtl", "data.obj"}));
  EXPECT_EQ(summariseObj(readFile(at("real/data.obj"))).library, "data.mtl");
  EXPECT_NE(readFile(at("real/data.mtl")).find("newmtl colour_ff0000"), std::string::npos);
}

// A name that the .obj's mtllib line cannot hold (one line of names that
// spaces part) is refused with one line before anything is drawn.
TEST_F(RenderMeshes, AnObjWhoseLibraryTheMtllibLineCannotNameIsRefused) {
  const struct {
    const char* name;
    const char* shown;
    const char* why;
  } cases[] = {
      {"a\nb.obj", "$'a\\nb", "a line break"},
      {"a\tb.obj", "$'a\\tb", "a control character"},
      {"a b.obj", "a b", "a space"},
      {"a\\b.obj", "a\\b", "a backslash"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const RenderRun r = runRenderer({"c.txt", "--mesh", c.name}, dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    const std::string quote = c.shown[0] == '$' ? "'" : "";
    EXPECT_EQ(r.err, std::string("quadrivue-render: cannot write ") + c.shown + ".obj" + quote +
                         ": its material library " + c.shown + ".mtl" + quote +
                         " cannot be named in its mtllib line: it holds " + c.why + "\n");
    EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{"c.txt"});
  }
}

// On a full disk (a file-size limit that lets Xvfb write its keymap, 12,368
// bytes, but not the mesh) the old .obj and its old library stay, both.
TEST_F(RenderMeshes, AnObjThatCannotBeWrittenLeavesTheOldPair) {
  ASSERT_TRUE(dir.write("v.obj", "the old mesh"));
  ASSERT_TRUE(dir.write("v.mtl", "the old colours"));
  const RenderRun r = runRenderer({"c.txt", "--mesh", "v.obj"}, dir.path(), 14 * 1024);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "quadrivue-render: cannot write v.obj: File too large\n");
  EXPECT_EQ(readFile(at("v.obj")), "the old mesh");
  EXPECT_EQ(readFile(at("v.mtl")), "the old colours");
  EXPECT_EQ(directoryEntries(dir.path()), (std::vector<std::string>{"c.txt", "v.mtl", "v.obj"}));
}

// The viewer's camera at the start: gluLookAt from (-1.6, 5, 2) at the
// origin, +y up, and gluPerspective(50, 4/3, 0.3, 300) on 800 x 600.
struct Camera {
  double eye[3] = {-1.6, 5.0, 2.0};
  double side[3], up[3], back[3];
  double focal;

  Camera() {
    double forward[3] = {-eye[0], -eye[1], -eye[2]};
    normalise(forward);
    const double world[3] = {0, 1, 0};
    cross(forward, world, side);
    normalise(side);
    cross(side, forward, up);
    for (int i = 0; i < 3; ++i) back[i] = -forward[i];
    focal = 300.0 / std::tan(25.0 * 3.141592653589793 / 180.0);
  }

  static void normalise(double v[3]) {
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int i = 0; i < 3; ++i) v[i] /= l;
  }
  static void cross(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
  }

  // Window pixels, y downward; false behind the eye.
  bool project(const Corner& p, double& x, double& y) const {
    double d[3] = {p[0] - eye[0], p[1] - eye[1], p[2] - eye[2]};
    const double ex = d[0] * side[0] + d[1] * side[1] + d[2] * side[2];
    const double ey = d[0] * up[0] + d[1] * up[1] + d[2] * up[2];
    const double ez = d[0] * back[0] + d[1] * back[1] + d[2] * back[2];
    if (ez > -0.3) return false;
    x = 400.0 + focal * ex / -ez;
    y = 300.0 - focal * ey / -ez;
    return true;
  }
};

// The triangles as the camera sees them, filled: which pixel centres they
// cover.
std::vector<bool> coverage(const std::vector<Triangle>& triangles, const Camera& camera) {
  std::vector<bool> covered(800 * 600, false);
  for (const Triangle& t : triangles) {
    double x[3], y[3];
    if (!camera.project(t[0], x[0], y[0]) || !camera.project(t[1], x[1], y[1]) ||
        !camera.project(t[2], x[2], y[2])) {
      continue;
    }
    const double area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    if (area == 0.0) continue;
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({x[0], x[1], x[2]}))));
    const int x1 = std::min(799, static_cast<int>(std::ceil(std::max({x[0], x[1], x[2]}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({y[0], y[1], y[2]}))));
    const int y1 = std::min(599, static_cast<int>(std::ceil(std::max({y[0], y[1], y[2]}))));
    for (int py = y0; py <= y1; ++py) {
      for (int px = x0; px <= x1; ++px) {
        const double cx = px + 0.5;
        const double cy = py + 0.5;
        const double w0 = (x[1] - cx) * (y[2] - cy) - (x[2] - cx) * (y[1] - cy);
        const double w1 = (x[2] - cx) * (y[0] - cy) - (x[0] - cx) * (y[2] - cy);
        const double w2 = (x[0] - cx) * (y[1] - cy) - (x[1] - cx) * (y[0] - cy);
        const bool inside =
            area > 0 ? (w0 >= 0 && w1 >= 0 && w2 >= 0) : (w0 <= 0 && w1 <= 0 && w2 <= 0);
        if (inside) covered[py * 800 + px] = true;
      }
    }
  }
  return covered;
}

bool white(const RgbImage::Pixel& p) { return p.r == 255 && p.g == 255 && p.b == 255; }

class MeshAgainstPicture : public RenderMeshes, public testing::WithParamInterface<MeshView> {};

// Every pixel the PNG draws (of any colour) is covered by the mesh seen
// from the viewer's eye, and the mesh covers nothing far from what the PNG
// draws: its tubes are a few pixels wide around the lines.
TEST_P(MeshAgainstPicture, CoversThePngsInk) {
  std::vector<std::string> args = GetParam().args;
  for (const char* word : {"--out", "v.png", "--mesh", "v.stl"}) args.emplace_back(word);
  render(args);
  RgbImage png;
  ASSERT_TRUE(readPng(at("v.png"), png));
  std::vector<Triangle> triangles;
  ASSERT_TRUE(readStl(readFile(at("v.stl")), triangles));
  const std::vector<bool> covered = coverage(triangles, Camera());
  long ink = 0;
  long inkCovered = 0;
  long meshPixels = 0;
  long meshNearInk = 0;
  constexpr int kNear = 12;
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      if (!white(png.at(x, y))) {
        ++ink;
        inkCovered += covered[y * 800 + x] ? 1 : 0;
      }
      if (!covered[y * 800 + x]) continue;
      ++meshPixels;
      bool near = false;
      for (int dy = -kNear; dy <= kNear && !near; ++dy) {
        for (int dx = -kNear; dx <= kNear && !near; ++dx) {
          const int nx = x + dx;
          const int ny = y + dy;
          near = nx >= 0 && ny >= 0 && nx < 800 && ny < 600 && !white(png.at(nx, ny));
        }
      }
      meshNearInk += near ? 1 : 0;
    }
  }
  ASSERT_GT(ink, 1000);
  EXPECT_GE(static_cast<double>(inkCovered) / ink, 0.999) << inkCovered << " of " << ink;
  EXPECT_GE(static_cast<double>(meshNearInk) / meshPixels, 0.999)
      << meshNearInk << " of " << meshPixels;
  std::fprintf(stderr,
               "%s: the mesh covers %ld of the PNG's %ld drawn pixels; %ld of its %ld near them\n",
               GetParam().name, inkCovered, ink, meshNearInk, meshPixels);
}

// The camera of the start: keys only.
INSTANTIATE_TEST_SUITE_P(Views, MeshAgainstPicture,
                         testing::Values(MeshView{"Start", {}},
                                         MeshView{"GridAndRays", {"--keys", "xb"}}),
                         [](const testing::TestParamInfo<MeshView>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
