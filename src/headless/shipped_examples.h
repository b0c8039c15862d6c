// The shipped examples (examples/*.txt), built into the renderer as the page
// holds them in its bundle, so a lesson's "example: rotation_xq.txt" names
// the same file wherever the lesson lies, and no file of the working
// directory stands in for one.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct ShippedExample {
  const char* name;
  const unsigned char* bytes;
  std::size_t size;

  std::string text() const { return std::string(reinterpret_cast<const char*>(bytes), size); }
};

// In the order of their names.
const std::vector<ShippedExample>& shippedExamples();
