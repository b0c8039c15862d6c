// AddressSpace: a run under a limit of address space (`ulimit -v`,
// RLIMIT_AS) is checked against what it needs before anything starts,
// since Mesa does not survive a failed allocation: a thread it cannot make
// or memory it cannot map ends the run by SIGSEGV, or hangs it waiting for
// a rasterizer thread that never came.
//
// What a run needs was measured (the least limit at which it finishes,
// llvmpipe without threads of its own): the driver's start-up, and some
// buffers the size of a frame for each kind of output, the video encoder's
// many more. A run below that is refused with one line; above it, llvmpipe
// gets as many threads (one a core at most) as the rest of the limit holds,
// unless LP_NUM_THREADS already says how many.
#pragma once

#include <cstdint>
#include <string>

#include "headless/render_options.h"

struct AddressSpace {
  // The limit in bytes; 0 for none.
  std::uint64_t limit = 0;
  // The least a run needs, with llvmpipe drawing in the calling thread.
  std::uint64_t least = 0;
  // The bytes of one frame of the run's size (RGBA).
  std::uint64_t frameBytes = 0;
};

// The process's own limit (the soft RLIMIT_AS); 0 for none.
std::uint64_t addressSpaceLimit();

// What a run of frames of `width` x `height` with the outputs of `options`
// needs, under `limit`.
AddressSpace addressSpaceFor(std::uint64_t limit, int width, int height,
                             const RenderOptions& options);

// Whether the run fits; when not, one line in `error` that says how much it
// has and needs.
bool fitsAddressSpace(const AddressSpace& space, int width, int height, std::string& error);

// How many threads of its own llvmpipe may have under the limit, with
// `cores` cores.
int rasterThreadsWithin(const AddressSpace& space, int cores);

// llvmpipe's threads sized to the limit (LP_NUM_THREADS), a count of the
// user's kept where it fits; nothing without a limit.
void fitRasterThreads(const AddressSpace& space);

// Under a limit a fault inside Mesa or the encoder is most likely an
// allocation that failed: from here on such a fault ends the run with a
// line that says it was `doing` this ("drawing the frames"), and status 1.
// Nothing without a limit.
void reportFaultsWhile(const AddressSpace& space, const std::string& doing);

// "; the address space is limited to 500 MB (ulimit -v)", or "" for no
// limit: said after a failure of the GL or the encoder, which under a limit
// is most likely for want of it.
std::string limitNote(const AddressSpace& space);

// Bytes as "61.4 MB" (MB of 2^20 bytes, as ulimit counts in KB of 2^10).
std::string megabytes(std::uint64_t bytes);
