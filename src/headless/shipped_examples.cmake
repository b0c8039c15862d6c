# Writes OUTPUT, a C++ source that holds the bytes of each file of EXAMPLES
# (paths joined by "|") by its name, for shipped_examples.h.
string(REPLACE "|" ";" EXAMPLES "${EXAMPLES}")
set(entries "")
set(arrays "")
set(index 0)
foreach(path IN LISTS EXAMPLES)
  get_filename_component(name "${path}" NAME)
  file(READ "${path}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND arrays "const unsigned char kExample${index}[] = {${bytes}0};\n")
  string(APPEND entries "    {\"${name}\", kExample${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.new" "// Made by shipped_examples.cmake from examples/.
#include \"headless/shipped_examples.h\"

namespace {
${arrays}}  // namespace

const std::vector<ShippedExample>& shippedExamples() {
  static const std::vector<ShippedExample> examples = {
${entries}  };
  return examples;
}
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
