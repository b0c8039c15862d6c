#include "outputs/output_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "directory_entries.h"
#include "x_session.h"

namespace {

class OutputFileTest : public testing::Test {
 protected:
  TempDir dir{"quadrivue-output"};
  std::string error;

  std::string at(const std::string& name) const { return dir.path() + "/" + name; }

  mode_t modeOf(const std::string& path) const {
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 07777;
  }

  bool writeWhole(const std::string& path, const std::string& text) {
    OutputFile file;
    if (!file.open(path, error)) return false;
    std::fputs(text.c_str(), file.stream());
    return file.commit(error);
  }
};

// A private or read-only file stays so when a new picture replaces it: the
// mode is the old file's, never the umask's.
TEST_F(OutputFileTest, AReplacedFileKeepsItsMode) {
  for (const mode_t mode : {0600, 0640, 0444, 0604, 0755}) {
    SCOPED_TRACE(mode);
    ASSERT_TRUE(dir.write("a.png", "old"));
    ASSERT_EQ(chmod(at("a.png").c_str(), mode), 0);
    const mode_t mask = umask(022);
    const bool ok = writeWhole(at("a.png"), "new");
    umask(mask);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(modeOf(at("a.png")), mode);
    EXPECT_EQ(readFile(at("a.png")), "new");
    ASSERT_EQ(unlink(at("a.png").c_str()), 0);
  }
}

// Names are quoted in the one-line reasons where they hold a control
// character, the collection's name in a refusal too (kept from the outputs
// in a child, as the list of kept files lasts the whole process).
TEST_F(OutputFileTest, ANameWithANewlineIsQuotedInItsReason) {
  ASSERT_TRUE(dir.write("c\nd.txt", "2 0 0 1 0"));
  const std::string quoted = "$'" + dir.path() + "/c\\nd.txt'";
  EXPECT_EXIT(
      {
        keepFromOutputs(at("c\nd.txt"), "the collection file");
        std::string reason;
        const bool refused = !checkOutputFile(at("c\nd.txt"), reason);
        std::fputs(reason.c_str(), stderr);
        _exit(refused &&
                      reason == "cannot write " + quoted + ": it is the collection file " + quoted
                  ? 0
                  : 1);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_FALSE(checkOutputFile(at("no\nne/a.png"), error));
  EXPECT_EQ(error,
            "cannot write in directory $'" + dir.path() + "/no\\nne': No such file or directory");
}

// A new file gets the usual mode, 0666 less the umask, which is read and
// left as it was.
TEST_F(OutputFileTest, ANewFileTakesTheUmaskMode) {
  for (const mode_t mask : {022, 077, 002, 027, 0}) {
    SCOPED_TRACE(mask);
    const mode_t before = umask(mask);
    const bool ok = writeWhole(at("new.png"), "new");
    const mode_t after = umask(before);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(after, mask);
    EXPECT_EQ(modeOf(at("new.png")), 0666 & ~mask);
    ASSERT_EQ(unlink(at("new.png").c_str()), 0);
  }
}

// The temporary file is there, hidden beside the target and as private as
// the target will be, from open on: what cannot be made is known before
// anything is drawn.
TEST_F(OutputFileTest, TheTemporaryFileIsMadeAtOpenAndRenamedAtCommit) {
  ASSERT_TRUE(dir.write("a.png", "old"));
  ASSERT_EQ(chmod(at("a.png").c_str(), 0600), 0);
  OutputFile file;
  ASSERT_TRUE(file.open(at("a.png"), error)) << error;
  const std::vector<std::string> during = directoryEntries(dir.path());
  ASSERT_EQ(during.size(), 2u);
  EXPECT_EQ(during[0].substr(0, 7), ".a.png.");
  EXPECT_EQ(dir.path() + "/" + during[0], file.temporaryPath());
  EXPECT_EQ(modeOf(file.temporaryPath()), 0600u);
  std::fputs("new", file.stream());
  ASSERT_TRUE(file.commit(error)) << error;
  EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{"a.png"});
  EXPECT_EQ(readFile(at("a.png")), "new");
}

TEST_F(OutputFileTest, ADiscardedFileLeavesTheOldOneAsItWas) {
  ASSERT_TRUE(dir.write("a.png", "old"));
  {
    OutputFile file;
    ASSERT_TRUE(file.open(at("a.png"), error)) << error;
    std::fputs("half", file.stream());
  }
  EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{"a.png"});
  EXPECT_EQ(readFile(at("a.png")), "old");
}

// Outputs written side by side (frames and a video, say) each have their
// own temporary file.
TEST_F(OutputFileTest, SeveralOpenAtOnce) {
  OutputFile first;
  OutputFile second;
  ASSERT_TRUE(first.open(at("a.png"), error)) << error;
  ASSERT_TRUE(second.open(at("b.svg"), error)) << error;
  EXPECT_NE(first.temporaryPath(), second.temporaryPath());
  std::fputs("b", second.stream());
  ASSERT_TRUE(second.commit(error)) << error;
  std::fputs("a", first.stream());
  ASSERT_TRUE(first.commit(error)) << error;
  EXPECT_EQ(directoryEntries(dir.path()), (std::vector<std::string>{"a.png", "b.svg"}));
}

// A name as long as the file system allows: the temporary file's name is
// shortened to fit beside it.
TEST_F(OutputFileTest, TakesANameOfTheLongestLegalLength) {
  const long limit = pathconf(dir.path().c_str(), _PC_NAME_MAX);
  ASSERT_GT(limit, 8);
  for (const std::size_t length : {std::size_t{250}, static_cast<std::size_t>(limit)}) {
    SCOPED_TRACE(length);
    const std::string name(length, 'n');
    ASSERT_TRUE(writeWhole(at(name), "new")) << error;
    EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{name});
    ASSERT_EQ(unlink(at(name).c_str()), 0);
  }
  const std::string tooLong(static_cast<std::size_t>(limit) + 1, 'n');
  EXPECT_FALSE(checkOutputFile(at(tooLong), error));
  EXPECT_EQ(error, "cannot write " + at(tooLong) + ": File name too long");
  EXPECT_TRUE(directoryEntries(dir.path()).empty());
}

// Replacing one name of a file with several would part it from the others;
// it is refused and every name keeps the old contents.
TEST_F(OutputFileTest, RefusesAFileWithSeveralNames) {
  ASSERT_TRUE(dir.write("a.png", "old"));
  ASSERT_EQ(link(at("a.png").c_str(), at("b.png").c_str()), 0);
  ASSERT_EQ(symlink("a.png", at("c.png").c_str()), 0);
  for (const char* name : {"a.png", "b.png", "c.png"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(checkOutputFile(at(name), error));
    EXPECT_EQ(error, "cannot write " + at(name) +
                         ": it has 2 names (hard links), which a new file would part");
  }
  EXPECT_EQ(directoryEntries(dir.path()), (std::vector<std::string>{"a.png", "b.png", "c.png"}));
  EXPECT_EQ(readFile(at("b.png")), "old");
}

// A write that fails on a full disk (a file-size limit here) is the reason
// of the one line, whatever the writer says, also when stdio held the
// bytes until the commit; the temporary file goes.
TEST_F(OutputFileTest, AFailedWriteIsTheReason) {
  for (const bool byTheWriter : {false, true}) {
    SCOPED_TRACE(byTheWriter ? "the writer's failure" : "the commit's");
    EXPECT_EXIT(
        {
          signal(SIGXFSZ, SIG_IGN);
          rlimit limit;
          limit.rlim_cur = limit.rlim_max = 1000;
          setrlimit(RLIMIT_FSIZE, &limit);
          OutputFile file;
          if (!file.open(at("big.png"), error)) _exit(2);
          const std::string bytes(byTheWriter ? 9000 : 2000, 'x');
          std::fwrite(bytes.data(), 1, bytes.size(), file.stream());
          const bool committed = !byTheWriter && file.commit(error);
          if (byTheWriter) {
            error = file.failure("the writer gave up");
            file.discard();
          }
          std::fprintf(stderr, "[%s]", error.c_str());
          _exit(committed ? 1 : 0);
        },
        testing::ExitedWithCode(0), "^\\[cannot write .*/big.png: File too large\\]$");
    EXPECT_EQ(directoryEntries(dir.path()), std::vector<std::string>{});
  }
}

// Two files as one (an .obj's library, then the .obj): both replaced; or,
// when the second cannot take its name (a directory was put there
// meanwhile), the first's old file put back, or the first removed where
// there was none. No temporary file is left either way.
TEST_F(OutputFileTest, APairIsReplacedWholeOrNotAtAll) {
  for (const bool oldLibrary : {true, false}) {
    for (const bool secondFails : {false, true}) {
      SCOPED_TRACE(std::string(oldLibrary ? "an old library" : "no library") +
                   (secondFails ? ", the .obj's name taken" : ""));
      TempDir pair("quadrivue-output-pair");
      const std::string library = pair.path() + "/v.mtl";
      const std::string mesh = pair.path() + "/v.obj";
      if (oldLibrary) {
        ASSERT_TRUE(pair.write("v.mtl", "old colours"));
      }
      ASSERT_TRUE(pair.write("v.obj", "old mesh"));
      OutputFile first;
      OutputFile second;
      ASSERT_TRUE(first.open(library, error)) << error;
      ASSERT_TRUE(second.open(mesh, error)) << error;
      std::fputs("new colours", first.stream());
      std::fputs("new mesh", second.stream());
      if (secondFails) {
        ASSERT_EQ(unlink(mesh.c_str()), 0);
        ASSERT_EQ(mkdir(mesh.c_str(), 0755), 0);
      }
      const bool committed = OutputFile::commitPair(first, second, error);
      EXPECT_EQ(committed, !secondFails);
      std::vector<std::string> left = {"v.obj"};
      if (secondFails) {
        EXPECT_EQ(error, "cannot write " + mesh + ": Is a directory");
        if (oldLibrary) {
          EXPECT_EQ(readFile(library), "old colours");
          left.insert(left.begin(), "v.mtl");
        }
      } else {
        EXPECT_EQ(readFile(library), "new colours");
        EXPECT_EQ(readFile(mesh), "new mesh");
        left.insert(left.begin(), "v.mtl");
      }
      EXPECT_EQ(directoryEntries(pair.path()), left);
    }
  }
}

// A run's outputs as one: each takes its name in turn, and when one cannot
// (its temporary file gone, or a directory put at its name meanwhile) those
// before it are put back as they were, an old file restored and a new one
// removed; no temporary file is left either way.
TEST_F(OutputFileTest, ARunsOutputsAreReplacedAllOrNone) {
  struct Case {
    const char* name;
    int failing;  // -1 for none
    bool directory;
  };
  for (const Case& c : {Case{"all", -1, false}, Case{"the last's file gone", 2, false},
                        Case{"a directory at the middle's name", 1, true}}) {
    SCOPED_TRACE(c.name);
    TempDir run("quadrivue-output-all");
    const std::vector<std::string> names = {"a.png", "b.svg", "c.stl"};
    // The PNG and the mesh replace older files; the SVG is new.
    ASSERT_TRUE(run.write("a.png", "old picture"));
    ASSERT_TRUE(run.write("c.stl", "old mesh"));
    OutputFile files[3];
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(files[i].open(run.path() + "/" + names[i], error)) << error;
      std::fputs(("new " + names[i]).c_str(), files[i].stream());
    }
    // One complete before the others, as a run's are once each is written.
    ASSERT_TRUE(files[0].complete(error)) << error;
    std::string failing;
    if (c.failing >= 0) failing = run.path() + "/" + names[c.failing];
    if (c.directory) {
      ASSERT_EQ(mkdir(failing.c_str(), 0755), 0);
    } else if (c.failing >= 0) {
      ASSERT_EQ(unlink(files[c.failing].temporaryPath().c_str()), 0);
    }
    const bool committed = OutputFile::commitAll({&files[0], &files[1], &files[2]}, error);
    EXPECT_EQ(committed, c.failing < 0);
    if (c.failing < 0) {
      for (const std::string& name : names) {
        EXPECT_EQ(readFile(run.path() + "/" + name), "new " + name);
      }
      EXPECT_EQ(directoryEntries(run.path()), names);
      continue;
    }
    EXPECT_EQ(error, "cannot write " + failing + ": " +
                         (c.directory ? "Is a directory" : "No such file or directory"));
    EXPECT_EQ(readFile(run.path() + "/a.png"), "old picture");
    EXPECT_EQ(readFile(run.path() + "/c.stl"), "old mesh");
    const std::vector<std::string> left = c.directory
                                              ? std::vector<std::string>{"a.png", "b.svg", "c.stl"}
                                              : std::vector<std::string>{"a.png", "c.stl"};
    EXPECT_EQ(directoryEntries(run.path()), left);
    if (c.directory) {
      EXPECT_EQ(directoryEntries(failing), std::vector<std::string>{});
    }
  }
}

}  // namespace
