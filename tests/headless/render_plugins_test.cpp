// The real quadrivue-render's writer plugins: each output's heavy libraries
// are loaded by the run that writes it and by no other, and each plugin is
// looked for beside the program's own file only.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <optional>
#include <string>
#include <vector>

#include "directory_entries.h"
#include "run_renderer.h"
#include "x_session.h"

namespace {

struct PluginOutput {
  const char* name;
  std::vector<std::string> args;
  // The plugin's file and what it says of itself.
  std::string plugin;
  std::string what;
  // A library only that plugin brings in (the SVG's libxml2 comes with
  // Mesa's LLVM as well: for it, the plugin itself).
  std::string library;
};

class RenderPlugins : public testing::TestWithParam<PluginOutput> {
 protected:
  TempDir dir{"quadrivue-render-plugins"};

  void SetUp() override {
    ASSERT_TRUE(dir.write("c.txt", readFile(QUADRIVUE_EXAMPLES_DIR "/tovTrans1A.txt")));
  }
};

// The shared objects a run loaded, as the dynamic loader tells them.
std::vector<std::string> loadedLibraries(const std::vector<std::string>& args,
                                         const std::string& workDir) {
  const char* before = getenv("LD_DEBUG");
  const std::optional<std::string> saved =
      before != nullptr ? std::optional<std::string>(before) : std::nullopt;
  setenv("LD_DEBUG", "files", 1);
  const RenderRun r = runRenderer(args, workDir);
  if (saved) {
    setenv("LD_DEBUG", saved->c_str(), 1);
  } else {
    unsetenv("LD_DEBUG");
  }
  EXPECT_EQ(r.exitCode, 0);
  std::vector<std::string> libraries;
  for (const std::string& line : linesOf(r.err)) {
    const std::size_t at = line.find("file=");
    if (at == std::string::npos || line.find("generating link map") == std::string::npos) {
      continue;
    }
    libraries.push_back(line.substr(at + 5, line.find(" ", at) - at - 5));
  }
  return libraries;
}

bool holds(const std::vector<std::string>& libraries, const std::string& name) {
  for (const std::string& library : libraries) {
    if (library.rfind(name, 0) == 0) return true;
  }
  return false;
}

// A plugin is loaded from the memory file its checked bytes were copied to.
const char kPluginCopy[] = "/proc/self/fd/";

// The output's library is loaded with its output, and a PNG run loads none,
// and no plugin.
TEST_P(RenderPlugins, LoadTheirLibrariesOnlyForTheirOutput) {
  const PluginOutput& output = GetParam();
  std::vector<std::string> args = {"c.txt"};
  args.insert(args.end(), output.args.begin(), output.args.end());
  EXPECT_TRUE(holds(loadedLibraries(args, dir.path()), output.library)) << output.library;
  const std::vector<std::string> png = loadedLibraries({"c.txt", "--out", "v.png"}, dir.path());
  EXPECT_FALSE(holds(png, output.library)) << output.library;
  EXPECT_FALSE(holds(png, kPluginCopy));
}

// A copy of the program without its plugins refuses the output before
// anything is drawn, naming the one place it looked, and leaves nothing.
TEST_P(RenderPlugins, AreLookedForBesideTheProgramOnly) {
  const PluginOutput& output = GetParam();
  ASSERT_EQ(mkdir((dir.path() + "/bin").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((dir.path() + "/work").c_str(), 0755), 0);
  const std::string program = dir.path() + "/bin/quadrivue-render";
  ASSERT_TRUE(dir.write("bin/quadrivue-render", readFile(QUADRIVUE_RENDER_BINARY)));
  ASSERT_EQ(chmod(program.c_str(), 0755), 0);
  const std::string work = dir.path() + "/work";
  const ProgramRun run = runToEnd(program, output.args, work, 0, 60.0);
  ASSERT_TRUE(run.ended && WIFEXITED(run.status));
  EXPECT_EQ(WEXITSTATUS(run.status), 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "quadrivue-render: " + output.what + " cannot be loaded: " + dir.path() +
                         "/bin/../lib/quadrivue/" + output.plugin +
                         ": No such file or directory\n");
  EXPECT_TRUE(directoryEntries(work).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, RenderPlugins,
    testing::Values(
        PluginOutput{
            "Svg", {"--svg", "v.svg"}, "quadrivue-render-svg.so", "the SVG plugin", kPluginCopy},
        PluginOutput{
            "Pdf", {"--pdf", "v.pdf"}, "quadrivue-render-pdf.so", "the PDF plugin", "libqpdf.so"},
        PluginOutput{"Stl",
                     {"--mesh", "v.stl"},
                     "quadrivue-render-mesh.so",
                     "the mesh plugin",
                     "libassimp.so"},
        PluginOutput{"ThreeMf",
                     {"--mesh", "v.3mf"},
                     "quadrivue-render-3mf.so",
                     "the 3MF plugin",
                     "lib3MF.so"},
        PluginOutput{"Sound",
                     {"--sound", "v.wav"},
                     "quadrivue-render-sound.so",
                     "the sound plugin",
                     "libsndfile.so"},
        PluginOutput{"Tactile",
                     {"--tactile", "t.svg"},
                     "quadrivue-render-tactile.so",
                     "the tactile plugin",
                     "liblouis.so"}),
    [](const testing::TestParamInfo<PluginOutput>& info) { return std::string(info.param.name); });

}  // namespace
