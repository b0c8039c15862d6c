// What made a file, as text and as JSON: every character a JSON string
// cannot hold as it is escaped, and a video's provenance without a step.
#include "outputs/provenance.h"

#include <gtest/gtest.h>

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

}  // namespace
