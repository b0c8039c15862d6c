// What made a file, as text and as JSON: every character a JSON string
// cannot hold as it is escaped, and a video's provenance without a step.
#include "outputs/provenance.h"

#include <gtest/gtest.h>

#include "outputs/gif_comment.h"

namespace {

TEST(Provenance, IsOneLineOfTextOrAJsonObject) {
  const Provenance full{"c.txt", "--keys '>>'", "2"};
  EXPECT_EQ(provenanceText(full), "collection c.txt; events --keys '>>'; step 2");
  EXPECT_EQ(provenanceJson(full), R"({"collection":"c.txt","events":"--keys '>>'","step":"2"})");
  const Provenance video{"c.txt", "none", ""};
  EXPECT_EQ(provenanceText(video), "collection c.txt; events none");
  EXPECT_EQ(provenanceJson(video), R"({"collection":"c.txt","events":"none"})");
  const Provenance odd{"a\"b\\c\x01.txt", "none", "0"};
  EXPECT_EQ(provenanceJson(odd),
            R"({"collection":"a\"b\\c\u0001.txt","events":"none","step":"0"})");
}

// For comments and headers: printable ASCII on one line, a cut that never
// parts an escape.
TEST(Provenance, IsOneAsciiLineForCommentsAndHeaders) {
  EXPECT_EQ(asciiLine("collection a b.txt; events none"), "collection a b.txt; events none");
  EXPECT_EQ(asciiLine("a\nb\\c\x7f\xc3\xbc"), "a\\x0ab\\x5cc\\x7f\\xc3\\xbc");
  const std::string line = asciiLine("ab\n");  // ab\x0a
  EXPECT_EQ(asciiLinePrefix(line, 6), "ab\\x0a");
  for (const std::size_t cut : {2, 3, 4, 5}) EXPECT_EQ(asciiLinePrefix(line, cut), "ab") << cut;
  EXPECT_EQ(asciiLinePrefix(line, 1), "a");
}

// The comment goes after the global colour table, in sub-blocks of at most
// 255 bytes; what is not a GIF89a is left alone.
TEST(GifComment, FollowsTheColourTableInSubBlocks) {
  // 1 x 1, a global table of 2 entries (packed 0x80), one frame, the end.
  const std::string screen("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13);
  const std::string table("\x00\x00\x00\xff\xff\xff", 6);
  const std::string frame("\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00\x3b", 16);
  const std::string gif = screen + table + frame;
  EXPECT_EQ(withGifComment(gif, "c\n"), screen + table +
                                            std::string("\x21\xfe\x05"
                                                        "c\\x0a\x00",
                                                        9) +
                                            frame);
  const std::string text(300, 'q');
  EXPECT_EQ(withGifComment(gif, text), screen + table + "\x21\xfe\xff" + text.substr(0, 255) +
                                           "\x2d" + text.substr(255) + std::string(1, '\0') +
                                           frame);
  EXPECT_EQ(withGifComment(gif, ""), gif);
  EXPECT_EQ(withGifComment("GIF87a" + gif.substr(6), "c"), "GIF87a" + gif.substr(6));
}

}  // namespace
