// The drawings' date: SOURCE_DATE_EPOCH's when it is a plain decimal
// number, in each format's own form, and none otherwise.
#include "outputs/source_date.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(SourceDate, IsReadOnlyFromAPlainDecimalNumber) {
  const struct {
    const char* value;  // nullptr: unset
    // The last value would fit a long long, yet it is expected to give no date, just like
    // malformed text.
    std::optional<long long> epoch;
  } cases[] = {{nullptr, std::nullopt},    {"", std::nullopt},    {"0", 0LL},
               {"1700000000", 1700000000}, {"-1", std::nullopt},  {"+5", std::nullopt},
               {" 5", std::nullopt},       {"1e9", std::nullopt}, {"99999999999999", std::nullopt}};
  for (const auto& c : cases) {
    // A null pointer can be neither streamed as text nor passed to setenv, so the unset case gets
    // a name here.
    SCOPED_TRACE(c.value ? c.value : "unset");
    if (c.value) {
      setenv("SOURCE_DATE_EPOCH", c.value, 1);
    } else {
      unsetenv("SOURCE_DATE_EPOCH");
    }
    EXPECT_EQ(sourceDateEpoch(), c.epoch);
  }
  // The environment belongs to the whole process, so the last value must not reach a later test.
  unsetenv("SOURCE_DATE_EPOCH");
}

TEST(SourceDate, IsWrittenInEachFormatsForm) {
  EXPECT_EQ(pdfDate(0), "D:19700101000000Z");
  // 1700000000 seconds are 19675 whole days and 80000 seconds, which is 22:13:20 UTC.
  EXPECT_EQ(pdfDate(1700000000), "D:20231114221320Z");
  EXPECT_EQ(postScriptDate(0), "Thu Jan  1 00:00:00 1970");
  EXPECT_EQ(postScriptDate(1700000000), "Tue Nov 14 22:13:20 2023");
}

TEST(SourceDate, ReplacesThePostScriptDateOrTakesItOut) {
  const std::string eps =
      "%!PS-Adobe-3.0 EPSF-3.0\n%%CreationDate: Sun Jan  3 02:52:34 2027\n%%End\n";
  unsetenv("SOURCE_DATE_EPOCH");
  EXPECT_EQ(withSourceDate(eps), "%!PS-Adobe-3.0 EPSF-3.0\n%%End\n");
  setenv("SOURCE_DATE_EPOCH", "0", 1);
  EXPECT_EQ(withSourceDate(eps),
            "%!PS-Adobe-3.0 EPSF-3.0\n%%CreationDate: Thu Jan  1 00:00:00 1970\n%%End\n");
  unsetenv("SOURCE_DATE_EPOCH");
  // Still unset here: text without a date line comes back unchanged.
  EXPECT_EQ(withSourceDate("%!PS\n%%End\n"), "%!PS\n%%End\n");
}

}  // namespace
