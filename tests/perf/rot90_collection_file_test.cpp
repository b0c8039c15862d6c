// The responsiveness run reads its collection from a file, the benchmarks
// build it in memory: both must be the same 90 records to the bit, or the
// two measurements would not describe the same figure.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "affine/affine_reader.h"
#include "sample_collections.h"

namespace {

TEST(Rot90CollectionFile, ReadsBackAsTheBenchmarksCollection) {
  char path[] = "/tmp/rot90-collection-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  std::FILE* file = fdopen(fd, "w");
  ASSERT_NE(file, nullptr);
  writeRot90CollectionFile(file);
  ASSERT_EQ(std::fclose(file), 0);

  AffineCollection read;
  Point4 projection;
  std::FILE* echo = std::tmpfile();
  std::FILE* diagnostics = std::tmpfile();
  readAffineCollection(path, read, projection, echo, diagnostics);
  std::remove(path);
  EXPECT_EQ(std::ftell(diagnostics), 0L) << "the reader found the file damaged";
  std::fclose(echo);
  std::fclose(diagnostics);

  const AffineCollection built = rot90Collection();
  EXPECT_EQ(read.count, 90);
  EXPECT_EQ(std::memcmp(&read, &built, sizeof read), 0);
  const float start[4] = {2.0f, 0.0f, 0.0f, 1.0f};
  EXPECT_EQ(std::memcmp(&projection, start, sizeof start), 0);
}

}  // namespace
