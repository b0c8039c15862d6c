// Every file an install puts under its DESTDIR with the prefix /usr, and so
// every file of the Debian package: the two programs, the renderer's
// plugins, the Python module, their manual pages, the desktop entry and its icons, the examples,
// the page in one file and the user documentation.
// Nothing else may be installed (no test, benchmark or fuzz file).
#pragma once

#include <string>
#include <vector>

struct InstalledFile {
  std::string path;  // relative to the root, as "usr/bin/quadrivue"
  bool executable;

  bool operator==(const InstalledFile& other) const {
    return path == other.path && executable == other.executable;
  }
  bool operator<(const InstalledFile& other) const { return path < other.path; }
};

inline const std::vector<InstalledFile>& expectedInstallSet() {
  static const std::vector<InstalledFile> files = {
      {"usr/bin/quadrivue", true},
      {"usr/bin/quadrivue-render", true},
      {"usr/lib/python3/dist-packages/quadrivue/__init__.py", false},
      {std::string("usr/lib/python3/dist-packages/quadrivue/") + QUADRIVUE_PYTHON_EXTENSION, false},
      {"usr/lib/python3/dist-packages/quadrivue/_renderer.py", false},
      {"usr/lib/quadrivue/quadrivue-render-3mf.so", false},
      {"usr/lib/quadrivue/quadrivue-render-mesh.so", false},
      {"usr/lib/quadrivue/quadrivue-render-pdf.so", false},
      {"usr/lib/quadrivue/quadrivue-render-sound.so", false},
      {"usr/lib/quadrivue/quadrivue-render-svg.so", false},
      {"usr/lib/quadrivue/quadrivue-render-tactile.so", false},
      {"usr/lib/quadrivue/quadrivue-render-video.so", false},
      {"usr/share/applications/quadrivue.desktop", false},
      {"usr/share/doc/quadrivue/README.md", false},
      {"usr/share/doc/quadrivue/accessibility.md", false},
      {"usr/share/doc/quadrivue/changelog.gz", false},
      {"usr/share/doc/quadrivue/collection-format.md", false},
      {"usr/share/doc/quadrivue/lesson-format.md", false},
      {"usr/share/doc/quadrivue/page-api.md", false},
      {"usr/share/doc/quadrivue/page.md", false},
      {"usr/share/doc/quadrivue/python.md", false},
      {"usr/share/doc/quadrivue/renderer.md", false},
      {"usr/share/doc/quadrivue/viewer.md", false},
      {"usr/share/icons/hicolor/128x128/apps/quadrivue.png", false},
      {"usr/share/icons/hicolor/16x16/apps/quadrivue.png", false},
      {"usr/share/icons/hicolor/22x22/apps/quadrivue.png", false},
      {"usr/share/icons/hicolor/24x24/apps/quadrivue.png", false},
      {"usr/share/icons/hicolor/256x256/apps/quadrivue.png", false},
      {"usr/share/icons/hicolor/32x32/apps/quadrivue.png", false},
      {"usr/share/icons/hicolor/48x48/apps/quadrivue.png", false},
      {"usr/share/icons/hicolor/64x64/apps/quadrivue.png", false},
      {"usr/share/lintian/overrides/quadrivue", false},
      {"usr/share/man/man1/quadrivue-render.1.gz", false},
      {"usr/share/man/man1/quadrivue.1.gz", false},
      {"usr/share/quadrivue/examples/README.md", false},
      {"usr/share/quadrivue/examples/parameter_sweep.ipynb", false},
      {"usr/share/quadrivue/examples/rotation_xq.txt", false},
      {"usr/share/quadrivue/examples/rotation_zq.txt", false},
      {"usr/share/quadrivue/examples/stepped_rotation.txt", false},
      {"usr/share/quadrivue/examples/stepped_scale.txt", false},
      {"usr/share/quadrivue/examples/tovTrans1A.txt", false},
      {"usr/share/quadrivue/lessons/introduction.md", false},
      {"usr/share/quadrivue/lessons/projection.md", false},
      {"usr/share/quadrivue/lessons/rotations.md", false},
      {"usr/share/quadrivue/lessons/stepped.md", false},
      {"usr/share/quadrivue/quadrivue.html", false},
  };
  return files;
}

// The hicolor sizes the icon is made at.
inline const std::vector<int>& iconSizes() {
  static const std::vector<int> sizes = {16, 22, 24, 32, 48, 64, 128, 256};
  return sizes;
}
