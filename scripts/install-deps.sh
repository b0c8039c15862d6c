#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the viewer need, and
# only touches apt when one of them is missing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  freeglut3-dev libglu1-mesa-dev libgl1-mesa-dri libgl1-mesa-dev
  libpng-dev
  libcli11-dev
  # The renderer's vector pictures, meshes and videos: gl2ps for the PDF and
  # EPS, libxml2 to write the SVG, qpdf to deflate the PDF, Assimp for the
  # meshes, lib3mf for the 3MF.
  libgl2ps-dev libxml2-dev libqpdf-dev libassimp-dev lib3mf-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  # The cage's sound (--sound): libsndfile writes the WAV; the tactile
  # drawing's Braille (--tactile): liblouis translates its labels.
  libsndfile1-dev liblouis-dev
  # What its tests read them with: xmllint, rsvg-convert, pdftoppm, ffprobe
  # (ffprobe also reads back the page's recording of the view).
  libxml2-utils librsvg2-bin poppler-utils ffmpeg
  # What sees the renderer sync a file before its rename, and what skips the
  # syncs for the benchmark of their cost.
  strace eatmydata
  clang libclang-rt-14-dev
  # The C++ lint (scripts/lint.sh).
  clang-format clang-tidy
  xvfb xdotool x11-apps imagemagick
  # What knocks at the renderer's private X server in its tests: xdpyinfo.
  x11-utils
  libx11-dev libxtst-dev libxdamage-dev
  # Manual pages, icons, the desktop entry and the Debian package.
  help2man groff-base mandoc desktop-file-utils dpkg-dev file gzip
  # The README's gallery (scripts/gallery.sh): f3d draws a mesh as a picture.
  f3d
  # The page (scripts/web.sh): its toolchain and the browser of its screenshot.
  emscripten chromium
  # The Python module: pybind11 builds it for Debian's python3, numpy holds
  # its scenes' vertices, pytest tests it and nbclient runs the example
  # notebook (with its kernel).
  pybind11-dev python3-dev python3-numpy python3-pytest python3-nbclient python3-nbformat
  python3-ipykernel
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} > 0)); then
  echo "install-deps: installing ${missing[*]}" >&2
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  # Another script installing at the same time holds dpkg's lock; wait for it.
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
fi
