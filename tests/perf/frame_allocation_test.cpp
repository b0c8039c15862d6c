// A frame must not touch the heap: every key press and drag draws one, and
// the longest collection must cost no allocation either.
//
// This binary replaces the global operator new and delete and counts the
// C allocator too: by interposing malloc and its relatives (forwarding to
// glibc's own entry points) in a normal build, and through the allocator's
// hooks under AddressSanitizer, which owns malloc there.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "app/console.h"
#include "app/frame.h"
#include "app/input.h"
#include "app/viewer_globals.h"
#include "gl_recorder.h"
#include "sample_collections.h"

#if defined(__SANITIZE_ADDRESS__)
#define QUADRIVUE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUADRIVUE_ASAN 1
#endif
#endif

#if !defined(QUADRIVUE_ASAN)
#include <malloc.h>
#endif

namespace {

std::atomic<unsigned long> newCalls{0};
std::atomic<unsigned long> mallocCalls{0};

void countNew() { newCalls.fetch_add(1, std::memory_order_relaxed); }
void countMalloc() { mallocCalls.fetch_add(1, std::memory_order_relaxed); }

void* allocate(std::size_t size) {
  countNew();
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) {
    std::abort();  // this binary is built without exceptions in mind
  }
  return p;
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) {
  countNew();
  const std::size_t a = static_cast<std::size_t>(alignment);
  void* p = nullptr;
  if (posix_memalign(&p, a < sizeof(void*) ? sizeof(void*) : a, size == 0 ? 1 : size) != 0) {
    std::abort();
  }
  return p;
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocateAligned(size, a);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

#if defined(QUADRIVUE_ASAN)

// The sanitizer runtime's own interface; GCC installs no header for it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*,
                                                                          std::size_t),
                                                         void (*onFree)(const volatile void*));

namespace {

void onSanitizerMalloc(const volatile void*, std::size_t) { countMalloc(); }
void onSanitizerFree(const volatile void*) {}

// Installed before main, so the counter is live for every test.
const int kHooksInstalled =
    __sanitizer_install_malloc_and_free_hooks(onSanitizerMalloc, onSanitizerFree);

}  // namespace

#else

// glibc lets a program replace malloc; its own internal allocations (a
// FILE's buffer, for one) then come here as well.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
void __libc_free(void* p);

void* malloc(std::size_t size) noexcept {
  countMalloc();
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
  countMalloc();
  return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) noexcept {
  countMalloc();
  return __libc_realloc(p, size);
}
void* memalign(std::size_t alignment, std::size_t size) noexcept {
  countMalloc();
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
  countMalloc();
  return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t size) noexcept {
  countMalloc();
  if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) {
    return EINVAL;
  }
  void* p = __libc_memalign(alignment, size);
  if (p == nullptr) {
    return ENOMEM;
  }
  *out = p;
  return 0;
}
void* valloc(std::size_t size) noexcept {
  countMalloc();
  return __libc_valloc(size);
}
void* pvalloc(std::size_t size) noexcept {
  countMalloc();
  return __libc_pvalloc(size);
}
void free(void* p) noexcept { __libc_free(p); }
}

#endif

namespace {

struct Allocations {
  unsigned long viaNew;
  unsigned long viaMalloc;
};

Allocations allocationsSoFar() {
  return {newCalls.load(std::memory_order_relaxed), mallocCalls.load(std::memory_order_relaxed)};
}

Allocations allocationsSince(const Allocations& start) {
  const Allocations now = allocationsSoFar();
  return {now.viaNew - start.viaNew, now.viaMalloc - start.viaMalloc};
}

// Kept out of the optimiser's reach, so the allocations on purpose happen.
void* volatile sink = nullptr;

// First, that the counters see what a frame could do wrong: an allocation
// by new, by malloc, and one that the C library makes on its own.
TEST(AllocationCounter, CountsNewMallocAndTheLibrarysOwnAllocations) {
  Allocations start = allocationsSoFar();
  int* p = new int(7);
  sink = p;
  delete p;
  Allocations seen = allocationsSince(start);
  EXPECT_EQ(seen.viaNew, 1u);
  EXPECT_GE(seen.viaMalloc, 1u);

  start = allocationsSoFar();
  sink = std::malloc(24);
  std::free(sink);
  EXPECT_EQ(allocationsSince(start).viaMalloc, 1u);

  // A new FILE gets its buffer on the first write: the reason the frame
  // test warms its console up first.
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  start = allocationsSoFar();
  std::fputs("warm", file);
  std::fflush(file);
  EXPECT_GE(allocationsSince(start).viaMalloc, 1u);
  start = allocationsSoFar();
  std::fputs("again", file);
  std::fflush(file);
  EXPECT_EQ(allocationsSince(start).viaMalloc, 0u);
  std::fclose(file);
}

// The viewer in its start state with the longest collection, the console in
// a file: the setting of every key press and drag.
class FrameAllocations : public testing::Test {
 protected:
  void SetUp() override {
    console_ = std::tmpfile();
    ASSERT_NE(console_, nullptr);
    setConsoleStream(console_);
    camera.initialize();
    affineCollection = rot90Collection();
    viewState.projectionVector.set(2.0f, 0.0f, 0.0f, 1.0f);
    viewState.globalStep = 3.0f;
    viewState.meridianIndex = 1;
    viewState.showMeridians = 1;
    viewState.showRays = 0;
    // One frame first, so the console's buffer and anything set up once
    // per run exist before counting starts.
    gl_recorder::clear();
    drawFrame();
  }

  void TearDown() override {
    setConsoleStream(nullptr);
    std::fclose(console_);
  }

  std::FILE* console_ = nullptr;
};

struct Event {
  const char* what;
  void (*send)();
};

// Every way a frame is drawn, and the switches that change what it draws.
const Event kEvents[] = {
    {"display callback", [] { drawFrame(); }},
    {"projection key", [] { onKey('r', 0, 0); }},
    {"global step key", [] { onKey('.', 0, 0); }},
    {"meridian key", [] { onKey('l', 0, 0); }},
    {"grid on", [] { onKey('x', 0, 0); }},
    {"rays on", [] { onKey('b', 0, 0); }},
    {"orbit drag",
     [] {
       onMouseButton(0, 0, 400, 300);
       onMouseMotion(420, 310);
     }},
    {"zoom drag",
     [] {
       onMouseButton(2, 0, 400, 300);
       onMouseMotion(400, 320);
     }},
    {"axes and overlay off", [] { onKey('c', 0, 0); }},
    {"meridian off", [] { onKey('v', 0, 0); }},
};

TEST_F(FrameAllocations, NoFrameAllocates) {
  for (const Event& event : kEvents) {
    gl_recorder::clear();
    const Allocations start = allocationsSoFar();
    event.send();
    const Allocations seen = allocationsSince(start);
    EXPECT_EQ(seen.viaNew, 0u) << event.what;
    EXPECT_EQ(seen.viaMalloc, 0u) << event.what;
    // Something was drawn and reported, so the zero means something.
    EXPECT_GT(gl_recorder::size(), 0u) << event.what;
  }
  EXPECT_GT(std::ftell(console_), 0L);
}

}  // namespace
