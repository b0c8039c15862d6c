// SHA-256 (FIPS 180-4), by which the renderer knows its own plugin: the
// digest of the plugin's bytes is recorded when the renderer is built.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class Sha256 {
 public:
  Sha256();

  void update(const void* data, std::size_t size);
  // The digest as 64 lowercase hexadecimal digits; update() may not follow.
  std::string hexDigest();

 private:
  void compress(const unsigned char* block);

  std::array<std::uint32_t, 8> state_;
  std::array<unsigned char, 64> block_{};
  std::size_t filled_ = 0;
  std::uint64_t bytes_ = 0;
};
