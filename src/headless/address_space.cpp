#include "headless/address_space.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "posix/exit_cleanup.h"

namespace {

constexpr std::uint64_t kMegabyte = std::uint64_t{1} << 20;

// The least limits measured on 15 cores (Debian 12, Mesa 22.3, llvmpipe
// with LP_NUM_THREADS=0; videos of 41 frames) at scales 1, 2 and 4, the
// writers' plugins not loaded, a little below each: the driver's start-up, then buffers of a
// frame's size (the framebuffer's colour and depth, llvmpipe's tiles, the read-back), for a video
// also the plugin's libraries and the encoder's frames; x264 keeps frames for each of its threads
// (4, or 2 for frames over four times the window's size).
struct Need {
  std::uint64_t base;
  // Frames' bytes, in tenths of a frame.
  std::uint64_t frameTenths;
};

Need needOf(std::optional<VideoContainer> video, std::uint64_t pixels) {
  if (!video) return {230 * kMegabyte, 35};
  switch (*video) {
    case VideoContainer::kMp4: {
      const std::uint64_t encoderThreads = pixels > std::uint64_t{4} * 800 * 600 ? 2 : 4;
      return {450 * kMegabyte, 100 * (1 + encoderThreads)};
    }
    case VideoContainer::kWebm:
      return {515 * kMegabyte, 310};
    case VideoContainer::kGif:
      return {365 * kMegabyte, 70};
  }
  return {515 * kMegabyte, 310};
}

// Each thread of llvmpipe's: its stack, its share of the allocator and its
// bins of the frame (16 MB measured, a half more kept).
std::uint64_t perRasterThread(const AddressSpace& space) {
  return 24 * kMegabyte + space.frameBytes * 2 / 3;
}

}  // namespace

std::uint64_t addressSpaceLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0;
  return limit.rlim_cur;
}

namespace {

// The writers' libraries and what they build, measured alike at 1x, the
// least limit with the output against a PNG's 239 MB: the PDF's and EPS's
// capture with the PDF's compression (266 and 256, a lesson's handout as a
// PDF), the meshes' Assimp and their triangles (an STL 282, an OBJ 295, a
// GLB 308), lib3mf (264), libsndfile and its codecs (264). A mesh or a
// sound under its need fails inside its library, with a reason that does
// not say memory.
std::uint64_t writersNeed(const RenderOptions& options) {
  std::uint64_t need = 0;
  for (const VectorOutput& vector : options.vectorOutputs) {
    if (vector.format == VectorFormat::kPdf) need += 30 * kMegabyte;
    if (vector.format == VectorFormat::kEps) need += 20 * kMegabyte;
  }
  if (options.mesh) {
    switch (options.mesh->format) {
      case MeshFormat::kGlb:
        need += 75 * kMegabyte;
        break;
      case MeshFormat::k3mf:
        need += 30 * kMegabyte;
        break;
      case MeshFormat::kStl:
        need += 50 * kMegabyte;
        break;
      case MeshFormat::kObj:
        need += 60 * kMegabyte;
        break;
    }
  }
  if (options.soundPath) need += 30 * kMegabyte;
  return need;
}

}  // namespace

AddressSpace addressSpaceFor(std::uint64_t limit, int width, int height,
                             const RenderOptions& options) {
  const std::optional<VideoContainer> video =
      options.video ? std::optional(options.video->container) : std::nullopt;
  const bool frames = options.frames;
  AddressSpace space;
  space.limit = limit;
  space.frameBytes =
      std::uint64_t{4} * static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  const Need need =
      needOf(video, static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height));
  // Numbered frames are encoded behind the drawing, a few in flight (at
  // --scale 4 a run of 11 passed at 334 MB, failed at 340 and 400, passed
  // at 450).
  const std::uint64_t framesTenths = frames ? 40 : 0;
  space.least =
      need.base + space.frameBytes * (need.frameTenths + framesTenths) / 10 + writersNeed(options);
  return space;
}

bool fitsAddressSpace(const AddressSpace& space, int width, int height, std::string& error) {
  if (space.limit == 0 || space.limit >= space.least) return true;
  error = "cannot draw frames of " + std::to_string(width) + " x " + std::to_string(height) +
          " pixels (" + megabytes(space.frameBytes) + " each) in " + megabytes(space.limit) +
          " of address space (ulimit -v): OpenGL and the outputs need at least " +
          megabytes(space.least);
  return false;
}

int rasterThreadsWithin(const AddressSpace& space, int cores) {
  if (space.limit == 0) return cores;
  // A quarter of the need kept free, for what the measure did not see (the
  // encoder's allocations vary from run to run).
  const std::uint64_t reserved = space.least + space.least / 4;
  if (space.limit <= reserved) return 0;
  const std::uint64_t threads = (space.limit - reserved) / perRasterThread(space);
  return static_cast<int>(std::min<std::uint64_t>(threads, static_cast<std::uint64_t>(cores)));
}

// A thread that Mesa cannot make ends the run by a fault or hangs it.
void fitRasterThreads(const AddressSpace& space) {
  if (space.limit == 0) return;
  const long cores = sysconf(_SC_NPROCESSORS_ONLN);
  int threads = rasterThreadsWithin(space, cores > 0 ? static_cast<int>(cores) : 1);
  if (const char* asked = std::getenv("LP_NUM_THREADS")) {
    char* end = nullptr;
    const long count = std::strtol(asked, &end, 10);
    if (end == asked || *end != '\0' || count < 0) return;
    if (count < threads) threads = static_cast<int>(count);
  }
  setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 1);
}

void reportFaultsWhile(const AddressSpace& space, const std::string& doing) {
  if (space.limit == 0) return;
  const std::string line = "quadrivue-render: stopped by a fault while " + doing +
                           ", most likely for want of memory" + limitNote(space);
  reportFaultsAs(line.c_str());
}

std::string limitNote(const AddressSpace& space) {
  if (space.limit == 0) return "";
  return "; the address space is limited to " + megabytes(space.limit) + " (ulimit -v)";
}

std::string megabytes(std::uint64_t bytes) {
  char text[32];
  const double value = static_cast<double>(bytes) / static_cast<double>(kMegabyte);
  if (bytes % kMegabyte == 0) {
    std::snprintf(text, sizeof text, "%.0f MB", value);
  } else {
    std::snprintf(text, sizeof text, "%.1f MB", value);
  }
  return text;
}
