/*
 * Installs the build tree through CMake into the object's temporary directory, then walks that
 * directory to list what arrived. install() must succeed before files() has anything to report.
 * The two free functions read installed files for the tests and return an empty string on failure.
 */
#include "installed_tree.h"

#include <ftw.h>
#include <sys/stat.h>

#include <algorithm>
#include <sstream>

#include "command.h"

namespace {

// nftw() passes no user data to its callback, so files() hands over the root and the result list
// through these globals. Two walks must not overlap.
std::string walkRoot;
std::vector<InstalledFile>* walkFiles = nullptr;

int addEntry(const char* path, const struct stat* status, int type, FTW*) {
  if (type == FTW_D || type == FTW_DP) return 0;
  const std::string full = path;
  InstalledFile file;
  // Drops the root and the slash after it: with root "/tmp/a", "/tmp/a/usr/bin/x" becomes
  // "usr/bin/x".
  file.path = full.substr(walkRoot.size() + 1);
  file.executable = type == FTW_F && (status->st_mode & S_IXUSR) != 0;
  walkFiles->push_back(file);
  return 0;
}

}  // namespace

bool InstalledTree::install(std::string* error) {
  if (root().empty()) {
    *error = "no temporary directory";
    return false;
  }
  const CommandRun run =
      runCommand({QUADRIVUE_CMAKE, "--install", QUADRIVUE_BUILD_DIR, "--prefix", "/usr"}, "",
                 {"DESTDIR=" + root()});
  if (run.ran && run.exitCode == 0) return true;
  *error = "cmake --install: " + describe(run);
  return false;
}

std::vector<InstalledFile> InstalledTree::files() const {
  std::vector<InstalledFile> files;
  walkRoot = root();
  walkFiles = &files;
  // FTW_PHYS reports links themselves instead of following them, so addEntry() lists a link as not
  // executable.
  nftw(root().c_str(), addEntry, 16, FTW_PHYS);
  walkFiles = nullptr;
  std::sort(files.begin(), files.end());
  return files;
}

std::string desktopEntryValue(const std::string& entry, const std::string& key) {
  std::istringstream lines(entry);
  std::string line;
  bool inGroup = false;
  while (std::getline(lines, line)) {
    if (!line.empty() && line[0] == '[') {
      // Any other group header turns matching off again, so the same key in a later group is
      // ignored.
      inGroup = line == "[Desktop Entry]";
    } else if (inGroup && line.compare(0, key.size() + 1, key + "=") == 0) {
      return line.substr(key.size() + 1);
    }
  }
  return "";
}

std::string gunzip(const std::string& path) {
  const CommandRun run = runCommand({"gzip", "-dc", path});
  return run.ran && run.exitCode == 0 ? run.out : std::string();
}
