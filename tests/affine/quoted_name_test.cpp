#include "affine/quoted_name.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

TEST(QuotedNameTest, OnlyANameThatCannotBeShownIsQuotedAsTheShellQuotesIt) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a.png", "a.png"},
      {"", ""},
      // Blanks, quotes and UTF-8 show as they are.
      {"my pictures/it's.png", "my pictures/it's.png"},
      {"caf\xc3\xa9/\xe2\x82\xac\xf0\x9f\x99\x82.png",
       "caf\xc3\xa9/\xe2\x82\xac\xf0\x9f\x99\x82.png"},
      {"/nonexist\ndir/x.mp4", "$'/nonexist\\ndir/x.mp4'"},
      {"\x1b[2J\x1b]0;title\a.png", "$'\\033[2J\\033]0;title\\a.png'"},
      {"a\tb\rc\vd\fe\bf", "$'a\\tb\\rc\\vd\\fe\\bf'"},
      {"it's\n\\", "$'it\\'s\\n\\\\'"},
      // A digit after an octal escape stays a character of its own.
      {std::string("\x01") + "7.png", "$'\\0017.png'"},
      {std::string("a\0b", 3), "$'a\\000b'"},
      {"del\x7f", "$'del\\177'"},
      // Latin-1, a C1 control in UTF-8 (CSI), a cut sequence, an overlong
      // slash, a surrogate: byte by byte.
      {"\xe9t\xe9.png", "$'\\351t\\351.png'"},
      {"\xc2\x9b"
       "31m",
       "$'\\302\\23331m'"},
      {"\xe2\x82", "$'\\342\\202'"},
      {"\xc0\xaf", "$'\\300\\257'"},
      {"\xed\xa0\x80", "$'\\355\\240\\200'"},
      {"\xc3\xa9\n", "$'\xc3\xa9\\n'"},
  };
  for (const auto& [name, quoted] : cases) {
    SCOPED_TRACE(quoted);
    EXPECT_EQ(quotedName(name), quoted);
  }
}

}  // namespace
