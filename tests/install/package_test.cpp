// The Debian package, built with CPack from this tree into a temporary
// directory (never installed): its name, its files and its control fields.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "command.h"
#include "install_set.h"
#include "installed_tree.h"
#include "x_session.h"

namespace {

std::string trimmed(const std::string& text) {
  // Text of nothing but spaces and newlines gives npos for both ends, which the return turns into
  // an empty string.
  const std::size_t start = text.find_first_not_of(" \n");
  const std::size_t end = text.find_last_not_of(" \n");
  return start == std::string::npos ? "" : text.substr(start, end - start + 1);
}

// The package names of a Depends field, without versions or alternatives' bars.
std::set<std::string> dependedNames(const std::string& depends) {
  std::set<std::string> names;
  std::string word;
  std::istringstream in(depends);
  bool inVersion = false;
  char c;
  auto flush = [&] {
    if (!word.empty()) names.insert(word);
    word.clear();
  };
  // Reads "libc6 (>= 2.34), a | b" as libc6, a and b. The space after libc6 stores it, the
  // bracketed version is skipped, and the separators that follow find an empty word, which flush()
  // ignores.
  while (in.get(c)) {
    if (c == '(') inVersion = true;
    if (inVersion) {
      if (c == ')') inVersion = false;
      continue;
    }
    if (c == ',' || c == '|' || c == ' ' || c == '\n') {
      flush();
    } else {
      word += c;
    }
  }
  // The last name has no separator after it and would be lost without this.
  flush();
  return names;
}

// Packaging is slow, so the package is built once for the whole suite and shared through the
// static members. The tests just read it.
class PackageTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir("quadrivue-package");
    const CommandRun arch = runCommand({"dpkg", "--print-architecture"});
    ASSERT_TRUE(arch.ran && arch.exitCode == 0) << describe(arch);
    // The Debian file name: name, version and architecture joined by underscores. dpkg ends its
    // answer with a newline, which has to go before it can be part of a path.
    deb_ = dir_->path() + "/quadrivue_" + QUADRIVUE_VERSION + "_" + trimmed(arch.out) + ".deb";
    const CommandRun cpack =
        runCommand({QUADRIVUE_CPACK, "--config",
                    std::string(QUADRIVUE_BUILD_DIR) + "/CPackConfig.cmake", "-B", dir_->path()},
                   "", {}, 300.0);
    ASSERT_TRUE(cpack.ran && cpack.exitCode == 0) << describe(cpack);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }

  static std::string field(const std::string& name) {
    const CommandRun run = runCommand({"dpkg-deb", "--field", deb_, name});
    // A failed query and an absent field both give an empty string, so a check against a value
    // fails in either case.
    return run.ran && run.exitCode == 0 ? trimmed(run.out) : "";
  }

  static TempDir* dir_;
  static std::string deb_;
};

TempDir* PackageTest::dir_ = nullptr;
std::string PackageTest::deb_;

TEST_F(PackageTest, HoldsExactlyTheInstallSet) {
  const CommandRun list = runCommand({"dpkg-deb", "--contents", deb_});
  ASSERT_TRUE(list.ran && list.exitCode == 0) << describe(list);
  // Lines as "-rwxr-xr-x root/root 64056 2026-12-22 09:16 ./usr/bin/quadrivue".
  std::vector<InstalledFile> files;
  std::istringstream lines(list.out);
  std::string line;
  while (std::getline(lines, line)) {
    // The first character is the entry's type, and directories are left out as in
    // InstalledTree::files(). Index 3 of the mode is the owner's execute bit: the x in "-rwx".
    if (line.empty() || line[0] == 'd') continue;
    const std::size_t name = line.find(" ./");
    ASSERT_NE(name, std::string::npos) << line;
    // Skips the 3 characters of " ./", which leaves a path relative to the root as in the expected
    // set.
    files.push_back({line.substr(name + 3), line[3] == 'x'});
  }
  std::sort(files.begin(), files.end());
  std::vector<InstalledFile> expected = expectedInstallSet();
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(files, expected) << list.out;
}

TEST_F(PackageTest, ControlFieldsNameThePackageAndItsRunTimeLibraries) {
  EXPECT_EQ(field("Package"), "quadrivue");
  EXPECT_EQ(field("Version"), QUADRIVUE_VERSION);
  EXPECT_NE(field("Maintainer").find('<'), std::string::npos) << field("Maintainer");
  EXPECT_NE(field("Description"), "");

  const std::string depends = field("Depends");
  const std::set<std::string> names = dependedNames(depends);
  // Computed from the binaries: the toolkit, GLU, GL, libpng, gl2ps,
  // FFmpeg's libraries, libxml2, qpdf and Assimp (the SVG, the PDF and the
  // meshes) and the C++ run time; the renderer's X server, which no binary
  // links; and the Python module's interpreter and numpy.
  for (const char* library :
       {"libglut3.12", "libglu1-mesa", "libpng16-16", "libgl2ps1.4", "libavformat59",
        "libavcodec59", "libswscale6", "libavutil57", "libxml2", "libqpdf29", "libassimp5",
        "libstdc++6", "libc6", "xvfb", "python3", "python3-numpy"}) {
    EXPECT_EQ(names.count(library), 1u) << library << " in " << depends;
  }
  EXPECT_TRUE(names.count("libgl1") + names.count("libopengl0") + names.count("libglx0") > 0)
      << depends;
}

TEST_F(PackageTest, DesktopEntryNamesThePackagesExamples) {
  // With sh -c the first argument after the script becomes $0, so the package's path reaches the
  // shell as data and needs no escaping. tar writes the one file to standard output, and nothing
  // is unpacked to disk. The member name starts with "./" as it does in the archive.
  const CommandRun extract = runCommand(
      {"sh", "-c",
       "dpkg-deb --fsys-tarfile \"$0\" | tar -xO ./usr/share/applications/quadrivue.desktop",
       deb_});
  ASSERT_TRUE(extract.ran && extract.exitCode == 0) << describe(extract);
  EXPECT_EQ(desktopEntryValue(extract.out, "Path"), "/usr/share/quadrivue/examples");
}

// The renderer loads only the plugins whose SHA-256 it was built with: the
// package, which strips what it installs, carries the very bytes of the
// build tree's plugins (stripped as they were built).
TEST_F(PackageTest, CarriesThePluginsTheRendererWasBuiltWith) {
  for (const InstalledFile& file : expectedInstallSet()) {
    const std::string prefix = "usr/lib/quadrivue/";
    if (file.path.compare(0, prefix.size(), prefix) != 0) continue;
    const CommandRun packaged =
        runCommand({"sh", "-c", "dpkg-deb --fsys-tarfile \"$0\" | tar -xO \"./$1\" | sha256sum",
                    deb_, file.path});
    const CommandRun built = runCommand({"sh", "-c", "sha256sum < \"$0\"",
                                         std::string(QUADRIVUE_BUILD_DIR) + "/src/lib/quadrivue/" +
                                             file.path.substr(prefix.size())});
    ASSERT_TRUE(packaged.ran && packaged.exitCode == 0) << describe(packaged);
    ASSERT_TRUE(built.ran && built.exitCode == 0) << describe(built);
    EXPECT_EQ(packaged.out.substr(0, 64), built.out.substr(0, 64)) << file.path;
    EXPECT_EQ(packaged.out.size(), built.out.size()) << file.path;
  }
}

}  // namespace
