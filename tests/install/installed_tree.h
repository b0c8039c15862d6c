// This build tree installed with DESTDIR into a fresh temporary directory,
// with the prefix /usr of the Debian package, and the files found there.
#pragma once

#include <string>
#include <vector>

#include "install_set.h"
#include "x_session.h"

class InstalledTree {
 public:
  // Runs `cmake --install`; false with the tool's output in `error`.
  bool install(std::string* error);

  // The DESTDIR, and a path under it ("usr/bin/quadrivue").
  const std::string& root() const { return dir_.path(); }
  std::string path(const std::string& relative) const { return root() + "/" + relative; }

  // Every file and link below the root, sorted by path.
  std::vector<InstalledFile> files() const;

 private:
  TempDir dir_{"quadrivue-install"};
};

// The key's value in a desktop entry's [Desktop Entry] group; empty when the
// key is not there.
std::string desktopEntryValue(const std::string& entry, const std::string& key);

// A gzip file's content, decompressed with the platform's gzip; empty when
// it cannot be read.
std::string gunzip(const std::string& path);
