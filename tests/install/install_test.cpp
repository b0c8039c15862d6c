// The install as a user gets it: exactly the expected files, the installed
// programs behaving as the build tree's do, and the manual pages and the
// desktop entry accepted by the platform's own checkers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "command.h"
#include "install_set.h"
#include "installed_tree.h"
#include "x_session.h"

namespace {

// Without a leading slash, because it is joined to the tree's root; the desktop entry test adds
// the slash to get the path on a real system.
constexpr const char* kExamples = "usr/share/quadrivue/examples";
constexpr const char* kRule = "==============================";

// Each test makes its own install in SetUp, and a failed install ends the test there, before its
// body runs. What the tests write goes to `scratch_`, apart from the installed tree.
class InstallTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(tree_.install(&error)) << error;
  }

  InstalledTree tree_;
  TempDir scratch_{"quadrivue-install-run"};
};

TEST_F(InstallTest, InstallsExactlyTheExpectedFiles) {
  const std::vector<InstalledFile> found = tree_.files();
  std::vector<InstalledFile> expected = expectedInstallSet();
  // The comparison is element by element, so both lists must be in path order. Sorting looks at
  // the path alone, but equality also looks at the executable flag, so a program that lost its
  // mode bit fails here.
  std::sort(expected.begin(), expected.end());
  std::string listing;
  for (const InstalledFile& file : found) {
    listing += file.path + (file.executable ? " (executable)\n" : "\n");
  }
  EXPECT_EQ(found, expected) << listing;
}

// Runs both renderers with the same keys and orbit in the same folder, then compares report, error
// output and picture, so the only difference left is which binary ran.
TEST_F(InstallTest, InstalledRendererDrawsTheInstalledDefaultAsTheBuildTreeOne) {
  // In the examples folder and without a collection argument, the renderer
  // reads the installed tovTrans1A.txt as the viewer would.
  const std::string examples = tree_.path(kExamples);
  const std::vector<std::string> script = {"--keys", ">>c", "--orbit", "30,-20"};
  std::vector<std::string> installed = {tree_.path("usr/bin/quadrivue-render")};
  std::vector<std::string> built = {QUADRIVUE_RENDER_BINARY};
  for (std::vector<std::string>* argv : {&installed, &built}) {
    argv->insert(argv->end(), script.begin(), script.end());
    // The option goes in last for both, so that the path pushed after the loop becomes its value.
    argv->push_back("--out");
  }
  installed.push_back(scratch_.path() + "/installed.png");
  built.push_back(scratch_.path() + "/built.png");

  const CommandRun fromInstall = runCommand(installed, examples);
  const CommandRun fromBuild = runCommand(built, examples);
  ASSERT_TRUE(fromInstall.ran && fromInstall.exitCode == 0) << describe(fromInstall);
  ASSERT_TRUE(fromBuild.ran && fromBuild.exitCode == 0) << describe(fromBuild);
  EXPECT_NE(fromInstall.out.find("File Affine Collection tovTrans1A.txt read successfull!"),
            std::string::npos)
      << fromInstall.out;
  EXPECT_EQ(fromInstall.out, fromBuild.out);
  EXPECT_EQ(fromInstall.err, fromBuild.err);
  const std::string picture = readFile(scratch_.path() + "/installed.png");
  ASSERT_FALSE(picture.empty());
  // Compared inside EXPECT_TRUE, as EXPECT_EQ would print the binary contents of both pictures on
  // a failure.
  EXPECT_TRUE(picture == readFile(scratch_.path() + "/built.png"));
}

// The installed renderer loads the installed plugins, the video's and every
// writer's, from beside its own file (the build tree's are not where it
// looks), and writes the same files as the build tree's renderer.
TEST_F(InstallTest, InstalledRendererWritesEveryOutputWithTheInstalledPlugins) {
  // The two SVG outputs need different names, since one run writes all six files into one folder.
  const std::vector<std::pair<std::string, std::string>> outputs = {
      {"--video", "v.gif"}, {"--svg", "v.svg"},   {"--pdf", "v.pdf"},
      {"--mesh", "v.stl"},  {"--sound", "v.wav"}, {"--tactile", "t.svg"}};
  // Builds one command line that asks for all the outputs at once, as in: program --keys >>
  // --video dir/v.gif --svg dir/v.svg, and so on.
  const auto args = [&outputs](const std::string& program, const std::string& dir) {
    std::vector<std::string> run = {program, "--keys", ">>"};
    for (const auto& [option, name] : outputs) run.insert(run.end(), {option, dir + "/" + name});
    return run;
  };
  const std::string installedDir = scratch_.path() + "/installed";
  const std::string builtDir = scratch_.path() + "/built";
  ASSERT_EQ(mkdir(installedDir.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(builtDir.c_str(), 0755), 0);
  const std::string examples = tree_.path(kExamples);
  const CommandRun fromInstall =
      runCommand(args(tree_.path("usr/bin/quadrivue-render"), installedDir), examples);
  const CommandRun fromBuild = runCommand(args(QUADRIVUE_RENDER_BINARY, builtDir), examples);
  ASSERT_TRUE(fromInstall.ran && fromInstall.exitCode == 0) << describe(fromInstall);
  ASSERT_TRUE(fromBuild.ran && fromBuild.exitCode == 0) << describe(fromBuild);
  for (const auto& [option, name] : outputs) {
    const std::string written = readFile(installedDir + "/" + name);
    // Two files that are both empty would pass the comparison below, so each must first have more
    // than 1000 bytes.
    EXPECT_GT(written.size(), 1000u) << name;
    EXPECT_TRUE(written == readFile(builtDir + "/" + name)) << name;
  }
}

// The installed module runs the installed renderer, wherever the tree lies,
// and its pictures are the build tree's.
TEST_F(InstallTest, InstalledPythonModuleRunsTheInstalledRenderer) {
  // The script prints the renderer's path before it draws, so standard output must be exactly that
  // one line. The picture is then checked against a direct run with the same keys and orbit.
  const std::string script =
      "import quadrivue, quadrivue._renderer as r\n"
      "print(r.RENDERER)\n"
      "quadrivue.View().press('>>').orbit(30, -20).png('" +
      scratch_.path() + "/python.png')\n";
  // PYTHONPATH makes the module come from the installed tree, and the second variable keeps Python
  // from writing __pycache__ folders into it.
  const CommandRun run = runCommand(
      {"/usr/bin/python3", "-c", script}, tree_.path(kExamples),
      {"PYTHONPATH=" + tree_.path("usr/lib/python3/dist-packages"), "PYTHONDONTWRITEBYTECODE=1"});
  ASSERT_TRUE(run.ran && run.exitCode == 0) << describe(run);
  EXPECT_EQ(run.out, tree_.path("usr/bin/quadrivue-render") + "\n");
  const CommandRun built = runCommand({QUADRIVUE_RENDER_BINARY, "--keys", ">>", "--orbit", "30,-20",
                                       "--out", scratch_.path() + "/built.png"},
                                      tree_.path(kExamples));
  ASSERT_TRUE(built.ran && built.exitCode == 0) << describe(built);
  const std::string picture = readFile(scratch_.path() + "/python.png");
  ASSERT_FALSE(picture.empty());
  EXPECT_TRUE(picture == readFile(scratch_.path() + "/built.png"));
}

TEST_F(InstallTest, InstalledRendererPrintsTheProjectVersion) {
  const CommandRun run = runCommand({tree_.path("usr/bin/quadrivue-render"), "--version"});
  ASSERT_TRUE(run.ran) << describe(run);
  EXPECT_EQ(run.exitCode, 0);
  // Only the first line is compared, so more text may follow the version. Without a newline, find
  // gives npos and substr takes the whole output.
  EXPECT_EQ(run.out.substr(0, run.out.find('\n')),
            std::string("quadrivue-render ") + QUADRIVUE_VERSION);
  EXPECT_EQ(run.err, "");
}

// The collection's echo and the first frame, up to the frame's rule line.
std::string startOf(const std::string& report) {
  // The rule must fill a whole line, with a newline on both sides. The 2 in the length counts
  // those newlines: with the match at 100 and a rule of 30 characters, the first 132 are kept,
  // ending just after the rule's own newline. A report without the rule comes back whole.
  const std::size_t rule = report.find(std::string("\n") + kRule + "\n");
  return rule == std::string::npos ? report
                                   : report.substr(0, rule + 2 + std::string(kRule).size());
}

// Both viewers run one after the other in a single X session, each stopped before the next is
// launched. Index 0 is the installed one and index 1 the build tree's, in all three arrays.
TEST_F(InstallTest, InstalledViewerStartsInTheExamplesAsTheBuildTreeOne) {
  ASSERT_EQ(XSession::missingTools(), "");
  XSession session;
  ASSERT_TRUE(session.startServer()) << session.lastError();
  std::string starts[2];
  std::string errors[2];
  const std::string viewers[2] = {tree_.path("usr/bin/quadrivue"), QUADRIVUE_BINARY};
  for (int i = 0; i < 2; ++i) {
    const std::string out = scratch_.path() + "/viewer" + std::to_string(i) + ".txt";
    ASSERT_TRUE(session.launch(viewers[i], {}, tree_.path(kExamples), out)) << session.lastError();
    ASSERT_TRUE(session.waitForLine(kRule, 1)) << session.lastError() << session.errorOutput();
    // Cut at the first rule, because a viewer may draw its start frame more than once and the
    // number of repeats can differ between the two runs.
    starts[i] = startOf(session.output());
    errors[i] = session.errorOutput();
    session.stopProgram();
  }
  EXPECT_NE(starts[0].find("File Affine Collection tovTrans1A.txt read successfull!\n"),
            std::string::npos)
      << starts[0];
  EXPECT_NE(starts[0].find("           Start Draw           \n"), std::string::npos) << starts[0];
  EXPECT_EQ(starts[0], starts[1]);
  EXPECT_EQ(errors[0], errors[1]);
}

TEST_F(InstallTest, DesktopEntryIsValidAndStartsTheViewerInTheExamples) {
  const std::string entryPath = tree_.path("usr/share/applications/quadrivue.desktop");
  const CommandRun validate = runCommand({"desktop-file-validate", entryPath});
  // `ran` is checked apart from the exit code, so that a checker that could not be run gives the
  // name of the package to install.
  ASSERT_TRUE(validate.ran) << "desktop-file-validate (Debian package desktop-file-utils)";
  EXPECT_EQ(validate.exitCode, 0) << describe(validate);
  EXPECT_EQ(validate.out + validate.err, "");

  const std::string entry = readFile(entryPath);
  EXPECT_EQ(desktopEntryValue(entry, "Exec"), "quadrivue");
  // The package's prefix, where the installed files are once DESTDIR is gone.
  const std::string path = desktopEntryValue(entry, "Path");
  EXPECT_EQ(path, std::string("/") + kExamples);
  // `path` is absolute, so it is appended to the root as it stands; this shows that the folder the
  // entry names holds the default collection in the installed tree.
  EXPECT_FALSE(readFile(tree_.root() + path + "/tovTrans1A.txt").empty()) << path;
  EXPECT_EQ(desktopEntryValue(entry, "Icon"), "quadrivue");
}

// The web build's page in one file, as it was built: the program, the
// page's code and the examples inside (the browser tests open it from disk).
TEST_F(InstallTest, InstallsThePageInOneFileAsBuilt) {
  const std::string page = readFile(tree_.path("usr/share/quadrivue/quadrivue.html"));
  // The page must equal the built one byte for byte; the two searches below then look at its
  // contents, which equality alone says nothing about.
  EXPECT_EQ(page, readFile(QUADRIVUE_ONE_FILE_PAGE));
  EXPECT_NE(page.find("id=\"shipped-examples\""), std::string::npos);
  EXPECT_EQ(page.find("src=\"quadrivue.js\""), std::string::npos) << "it fetches the program";
}

TEST_F(InstallTest, IconIsAPictureOfTheThemeSizeAtEverySize) {
  for (int size : iconSizes()) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    RgbImage icon;
    std::string error;
    ASSERT_TRUE(readPng(tree_.path("usr/share/icons/hicolor/" + name + "/apps/quadrivue.png"), icon,
                        &error))
        << name << ": " << error;
    // The picture's real size must match the folder it lies in, for example 48 by 48 pixels in
    // 48x48.
    EXPECT_EQ(icon.width, size) << name;
    EXPECT_EQ(icon.height, size) << name;
    // The figure's lines, drawn dark on the view's white.
    int dark = 0;
    // Steps one pixel, three bytes, at a time and counts those whose red value is below 128. More
    // than `size` of them are needed, so a 16x16 icon must have at least 17 dark pixels among its
    // 256, and a blank one fails.
    for (std::size_t i = 0; i < icon.rgb.size(); i += 3) dark += icon.rgb[i] < 128;
    EXPECT_GT(dark, size) << name;
  }
}

// Runs each of its tests once for each manual page, with the page's name, such as "quadrivue", as
// the parameter. It takes the installed tree and the scratch directory from InstallTest, so each
// run has a fresh install too.
class ManualPageTest : public InstallTest, public testing::WithParamInterface<const char*> {
 protected:
  // The installed page, decompressed into the scratch directory.
  std::string page() {
    const std::string text =
        gunzip(tree_.path(std::string("usr/share/man/man1/") + GetParam() + ".1.gz"));
    const std::string name = std::string(GetParam()) + ".1";
    // An empty path stands for failure, either nothing decompressed or the copy not written;
    // callers have to check for it or for the empty text that follows.
    if (text.empty() || !scratch_.write(name, text)) return "";
    return scratch_.path() + "/" + name;
  }
};

TEST_P(ManualPageTest, RendersWithoutWarnings) {
  const std::string path = page();
  ASSERT_FALSE(path.empty());
  // With -z groff formats the page but prints none of it, and -ww turns on all its warnings, so
  // anything on either stream is a complaint about the page.
  const CommandRun groff = runCommand({"groff", "-man", "-ww", "-z", path});
  ASSERT_TRUE(groff.ran) << "groff (Debian package groff-base)";
  EXPECT_EQ(groff.exitCode, 0) << describe(groff);
  EXPECT_EQ(groff.out + groff.err, "");
  // A second checker with rules of its own; in lint mode it writes only its messages, so its
  // output must be empty as well.
  const CommandRun mandoc = runCommand({"mandoc", "-T", "lint", "-W", "all", path});
  ASSERT_TRUE(mandoc.ran) << "mandoc (Debian package mandoc)";
  EXPECT_EQ(mandoc.exitCode, 0) << describe(mandoc);
  EXPECT_EQ(mandoc.out + mandoc.err, "");
}

TEST_P(ManualPageTest, HasTheSectionsOfTheManual) {
  const std::string text = readFile(page());
  // Headings of two words carry quotes here because they are matched against the page's source,
  // where .SH takes them quoted.
  std::vector<std::string> sections = {"NAME",        "SYNOPSIS", "DESCRIPTION", "FILES",
                                       "ENVIRONMENT", "EXAMPLES", "\"SEE ALSO\""};
  if (std::string(GetParam()) == "quadrivue") {
    sections.insert(sections.end(), {"KEYS", "MOUSE"});
  } else {
    sections.insert(sections.end(), {"OPTIONS", "\"EXIT STATUS\""});
  }
  for (const std::string& section : sections) {
    // The newlines on both sides make the heading match a whole line, so a longer heading that
    // starts with the same word does not count.
    EXPECT_NE(text.find("\n.SH " + section + "\n"), std::string::npos) << section;
  }
}

INSTANTIATE_TEST_SUITE_P(Installed, ManualPageTest,
                         testing::Values("quadrivue", "quadrivue-render"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           // Test names may hold only letters, digits and underscores, so the
                           // hyphen in "quadrivue-render" rules out using the parameter itself as
                           // the suffix.
                           return std::string(info.param) == "quadrivue" ? "Viewer" : "Renderer";
                         });

// The renderer's page is made from its --help: every option there is in it.
TEST_F(InstallTest, RendererPageNamesEveryOptionOfHelp) {
  const CommandRun help = runCommand({tree_.path("usr/bin/quadrivue-render"), "--help"});
  ASSERT_TRUE(help.ran && help.exitCode == 0) << describe(help);
  const std::string page = gunzip(tree_.path("usr/share/man/man1/quadrivue-render.1.gz"));
  ASSERT_FALSE(page.empty());
  int options = 0;
  std::size_t at = 0;
  // An option is found by two spaces before its dashes, so one that is named inside a sentence
  // after a single space is passed over.
  while ((at = help.out.find("  --", at)) != std::string::npos) {
    // Moves past the spaces to the first dash, which also keeps the next search from finding the
    // same place again. For "  --orbit " at 0, `at` becomes 2 and `end` 9, giving "--orbit", which
    // is looked up in the page as "\-\-orbit".
    at += 2;
    const std::size_t end = help.out.find_first_of(" =,\n", at);
    std::string option = help.out.substr(at, end - at);
    // In troff a minus sign is written \-.
    std::string troff;
    for (char c : option) troff += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(page.find(troff), std::string::npos) << option;
    ++options;
  }
  // If the layout of the help changed so that the search found nothing, the loop would check
  // nothing and pass; this lower bound makes that fail.
  EXPECT_GE(options, 7) << help.out;
}

}  // namespace
