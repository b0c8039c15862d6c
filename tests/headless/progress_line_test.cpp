#include "headless/progress_line.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

double fakeNow = 0.0;
double fakeClock() { return fakeNow; }

// What a ProgressLine wrote, through a memory stream.
class ProgressText {
 public:
  ProgressText() : stream_(open_memstream(&buffer_, &size_)) {}
  ~ProgressText() {
    std::fclose(stream_);
    std::free(buffer_);
  }
  std::FILE* stream() const { return stream_; }
  std::string text() {
    std::fflush(stream_);
    return std::string(buffer_, size_);
  }

 private:
  char* buffer_ = nullptr;
  std::size_t size_ = 0;
  std::FILE* stream_;
};

// Redrawn in place at most every tenth of a second, always for the last
// frame, and erased at the end.
TEST(ProgressLine, RedrawsInPlaceAtMostTenTimesASecondAndIsErased) {
  ProgressText out;
  fakeNow = 100.0;
  {
    ProgressLine line(out.stream(), true, 4, fakeClock);
    line.frameDone(1);
    fakeNow = 100.05;
    line.frameDone(2);  // too soon
    fakeNow = 100.2;
    line.frameDone(3);
    fakeNow = 100.21;
    line.frameDone(4);  // the last, however soon
  }
  EXPECT_EQ(out.text(),
            "\rquadrivue-render: frame 1 of 4\033[K"
            "\rquadrivue-render: frame 3 of 4\033[K"
            "\rquadrivue-render: frame 4 of 4\033[K"
            "\r\033[K");
}

TEST(ProgressLine, WritesNothingWhenNotShown) {
  ProgressText out;
  {
    ProgressLine line(out.stream(), false, 2, fakeClock);
    line.frameDone(1);
    line.frameDone(2);
    line.end();
  }
  EXPECT_EQ(out.text(), "");
}

// A pipe or a file is no terminal: no progress there.
TEST(ProgressLine, IsNotWantedOnAPipe) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  EXPECT_FALSE(progressLineWanted(fds[1], fds[1]));
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
