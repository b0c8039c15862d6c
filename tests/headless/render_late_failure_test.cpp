// The real quadrivue-render with an output that fails after the others were
// written (a file-size limit that the small outputs fit under and the large
// one does not): the run fails with one line and leaves nothing of its own,
// every older file of the same name as it was, no temporary file and no
// private X server.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "directory_entries.h"
#include "private_servers.h"
#include "run_renderer.h"
#include "saved_environment.h"
#include "x_session.h"

namespace {

struct LateFailure {
  const char* name;
  // The outputs written first, each with its file name last.
  std::vector<std::string> earlier;
  // The output that fails.
  std::vector<std::string> late;
  // The name in the line: the file that could not be written.
  std::string failing;
  // The cap on a file's size, in KB.
  long capKb = 120;
  // Files that the run writes besides those named (an .obj's library).
  std::vector<std::string> beside = {};
};

void PrintTo(const LateFailure& run, std::ostream* out) { *out << run.name; }

class RenderWithALateFailure : public testing::TestWithParam<LateFailure> {
 protected:
  TempDir dir{"quadrivue-render-late"};
  // The private server's cookie goes under it, which names the server.
  TempDir serverTmp{"quadrivue-render-late-tmp"};
  SavedEnvironment environment{"TMPDIR"};
};

TEST_P(RenderWithALateFailure, LeavesNothingOfItsOwnAndTheOlderFilesAsTheyWere) {
  const LateFailure& run = GetParam();
  setenv("TMPDIR", serverTmp.path().c_str(), 1);
  // Twenty frames make a video of about 34 KB.
  std::vector<std::string> args = {"--keys", ">>>>>>>>>>>>>>>>>>>>"};
  args.insert(args.end(), run.earlier.begin(), run.earlier.end());
  args.insert(args.end(), run.late.begin(), run.late.end());
  // Every output has an older file of its name, the one that fails too.
  std::vector<std::string> names = run.beside;
  for (const std::vector<std::string>* part : {&run.earlier, &run.late}) {
    for (std::size_t i = 1; i < part->size(); ++i) {
      if ((*part)[i - 1].rfind("--", 0) == 0 && (*part)[i].rfind("--", 0) != 0) {
        names.push_back((*part)[i]);
      }
    }
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) ASSERT_TRUE(dir.write(name, "the old " + name));

  RunSettings settings;
  settings.fileSizeLimit = run.capKb * 1024;
  const RenderRun r = runRenderer(args, dir.path(), settings);
  ASSERT_TRUE(r.ran);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_EQ(r.err, "quadrivue-render: cannot write " + run.failing + ": File too large\n");
  // The report was given in full before the outputs were written.
  ASSERT_FALSE(r.out.empty());
  EXPECT_EQ(linesOf(r.out).back(), "==============================");
  EXPECT_EQ(directoryEntries(dir.path()), names);
  for (const std::string& name : names) {
    EXPECT_EQ(readFile(dir.path() + "/" + name), "the old " + name) << name;
  }
  EXPECT_EQ(serversNaming(serverTmp.path()), std::vector<std::string>{});
  EXPECT_EQ(directoryEntries(serverTmp.path()), std::vector<std::string>{});
}

// Each late output after the ones before it in the order they are written
// (the PNG, the vector pictures, the video, the mesh, the sound, the words,
// the tactile page), and one that fails while those after it wait. A cap of
// 120 KB lets Xvfb write its compiled keymap (about 16 KB), the PNG (9 KB),
// the SVG (17 KB), the video (34 KB), the words and the tactile page (27 KB),
// but not the meshes (2 to 4 MB) or the sound (6.5 MB); one of 24 KB keeps
// the video out too.
INSTANTIATE_TEST_SUITE_P(
    Table, RenderWithALateFailure,
    testing::Values(LateFailure{"PngThenStl", {"--out", "a.png"}, {"--mesh", "m.stl"}, "m.stl"},
                    LateFailure{"PngSvgThenObj",
                                {"--out", "a.png", "--svg", "a.svg"},
                                {"--mesh", "m.obj"},
                                "m.obj",
                                120,
                                {"m.mtl"}},
                    LateFailure{"PngThenGlbBeforeTheSoundAndTheWords",
                                {"--out", "a.png"},
                                {"--mesh", "m.glb", "--sound", "s.wav", "--describe", "d.txt"},
                                "m.glb"},
                    LateFailure{"PngSvgThenVideo",
                                {"--out", "a.png", "--svg", "a.svg"},
                                {"--video", "v.mp4"},
                                "v.mp4",
                                24},
                    LateFailure{"PngSvgVideoThenSoundBeforeTheTactilePage",
                                {"--out", "a.png", "--svg", "a.svg", "--video", "v.mp4"},
                                {"--sound", "s.wav", "--tactile", "t.svg"},
                                "s.wav"}),
    [](const testing::TestParamInfo<LateFailure>& info) { return std::string(info.param.name); });

}  // namespace
