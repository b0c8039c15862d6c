// The sound's WAV, read back byte by byte: the RIFF header of 16-bit stereo
// PCM with its lengths, the samples little-endian in order, the same bytes on
// every write, and a stream that cannot be written refused.
#include "outputs/wav_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::vector<unsigned char> written(const SoundTrace& trace) {
  std::FILE* stream = std::tmpfile();
  std::string error;
  EXPECT_TRUE(writeWavFile(trace, stream, error)) << error;
  std::vector<unsigned char> bytes;
  std::rewind(stream);
  for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream)) {
    bytes.push_back(static_cast<unsigned char>(c));
  }
  std::fclose(stream);
  return bytes;
}

std::uint32_t word(const std::vector<unsigned char>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

std::string tag(const std::vector<unsigned char>& b, std::size_t at) {
  return std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4);
}

SoundTrace threeFrames() {
  SoundTrace trace;
  trace.sampleRate = 44100;
  trace.samples = {0, 1, -1, 32767, -32768, 258};
  return trace;
}

TEST(WavFileTest, HeaderAndSamplesAsRiffLaysThemOut) {
  const std::vector<unsigned char> b = written(threeFrames());
  ASSERT_EQ(b.size(), 44u + 12u);
  EXPECT_EQ(tag(b, 0), "RIFF");
  EXPECT_EQ(word(b, 4), 36u + 12u);
  EXPECT_EQ(tag(b, 8), "WAVE");
  EXPECT_EQ(tag(b, 12), "fmt ");
  EXPECT_EQ(word(b, 16), 16u);
  EXPECT_EQ(word(b, 20), 1u | 2u << 16);  // PCM, two channels
  EXPECT_EQ(word(b, 24), 44100u);
  EXPECT_EQ(word(b, 28), 44100u * 4);      // bytes a second
  EXPECT_EQ(word(b, 32), 4u | 16u << 16);  // a frame's bytes, a sample's bits
  EXPECT_EQ(tag(b, 36), "data");
  EXPECT_EQ(word(b, 40), 12u);
  const std::vector<unsigned char> samples{0, 0, 1, 0, 0xff, 0xff, 0xff, 0x7f, 0, 0x80, 2, 1};
  EXPECT_EQ(std::vector<unsigned char>(b.begin() + 44, b.end()), samples);
  EXPECT_EQ(written(threeFrames()), b);
}

TEST(WavFileTest, SilenceIsAHeaderAlone) { EXPECT_EQ(written(SoundTrace{}).size(), 44u); }

TEST(WavFileTest, AStreamThatCannotBeWrittenIsRefused) {
  std::FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  std::string error;
  SoundTrace trace = threeFrames();
  trace.samples.resize(1 << 16);
  EXPECT_FALSE(writeWavFile(trace, full, error));
  EXPECT_FALSE(error.empty());
  std::fclose(full);
}

}  // namespace
