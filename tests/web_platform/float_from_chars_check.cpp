// std::from_chars for float, as the desktop's C++ library has it and as the
// web build supplies it: built once natively and once with Emscripten, the
// same program reads the same cases, and the two outputs must be equal.
//   float_from_chars_check --cases    writes the cases, one a line
//   float_from_chars_check < CASES    writes, per case, the float's bits,
//                                     whether it was out of range, how many
//                                     characters were taken, and the case
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <random>
#include <string>

namespace {

// The reader's own form, 0.D...e<exponent>, over and beyond float's range,
// with up to 40 digits.
void scannerForms(std::mt19937& random) {
  std::uniform_int_distribution<int> digitCount(1, 40);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> exponent(-60, 60);
  for (int i = 0; i < 100000; ++i) {
    std::string text = "0.";
    text += static_cast<char>('1' + digit(random) % 9);
    for (int n = digitCount(random); n > 1; --n) text += static_cast<char>('0' + digit(random));
    std::printf("%se%d\n", text.c_str(), exponent(random));
  }
}

// Halfway between two neighbouring floats, exactly (a double holds it), and
// a hair above and below: the cases where rounding is decided.
void midpoints(std::mt19937& random) {
  std::uniform_int_distribution<std::uint32_t> bits(0x00000001u, 0x7f7ffffeu);
  for (int i = 0; i < 20000; ++i) {
    std::uint32_t b = bits(random);
    float low = 0.0f;
    float high = 0.0f;
    std::memcpy(&low, &b, sizeof low);
    ++b;
    std::memcpy(&high, &b, sizeof high);
    const double middle = static_cast<double>(low) / 2.0 + static_cast<double>(high) / 2.0;
    char exact[400];
    // glibc writes a double's exact decimal value when asked for enough digits.
    std::snprintf(exact, sizeof exact, "%.200e", middle);
    std::printf("%s\n", exact);
    char* e = std::strchr(exact, 'e');
    const std::string mantissa(exact, e);
    std::printf("%s1%s\n", mantissa.c_str(), e);
    std::printf("%.17e\n", std::nextafter(middle, 0.0));
  }
}

void fixedCases() {
  const char* cases[] = {"0",
                         "-0",
                         "1",
                         "-1.5",
                         ".5",
                         "3.4028235e38",
                         "3.4028236e38",
                         "1e39",
                         "1.17549435e-38",
                         "1e-45",
                         "7e-46",
                         "1e-50",
                         "0x1p3",
                         "-0x10",
                         "inf",
                         "-Infinity",
                         "nan",
                         "1e",
                         "1e+",
                         "+1",
                         " 1",
                         "-",
                         "",
                         "12abc",
                         "1.2.3",
                         "0.000000000000000000000000000000000000000001e0"};
  for (const char* c : cases) std::printf("%s\n", c);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--cases") == 0) {
    std::mt19937 random(20261222);
    fixedCases();
    scannerForms(random);
    midpoints(random);
    return 0;
  }
  std::string line;
  while (std::getline(std::cin, line)) {
    float value = -1.0f;  // left as it is when nothing is taken or out of range
    const std::from_chars_result result =
        std::from_chars(line.data(), line.data() + line.size(), value);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const char* outcome = result.ec == std::errc()                      ? "ok"
                          : result.ec == std::errc::result_out_of_range ? "range"
                                                                        : "invalid";
    std::printf("%08" PRIx32 " %s %td\t%s\n", bits, outcome, result.ptr - line.data(),
                line.c_str());
  }
  return 0;
}
