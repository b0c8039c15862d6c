/*
 * Checks the JSON text made from a collection report, starting from the small collection files
 * spelled out in the tests. A helper puts the text in a temporary file, runs the real reader over
 * it and hands back the report it filled, so the first two tests cover reader and JSON writer
 * together. The last test skips the reader and converts an untouched report. Expected strings are
 * compared character by character, so key order and spacing matter too.
 */
#include "web/platform/collection_report_json.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "affine/affine_reader.h"

namespace {

// The report of `text` read as a file named `name`.
CollectionReport reportOf(const std::string& text, const char* name = "tovTrans1A.txt") {
  std::FILE* stream = std::tmpfile();
  std::fputs(text.c_str(), stream);
  // The write left the position at the end of the file; without going back to the start the reader
  // would find no text.
  std::rewind(stream);
  std::FILE* nowhere = std::tmpfile();
  AffineCollection collection;
  Point4 vector;
  vector.set(2, 0, 0, 1);
  CollectionReport report;
  readAffineCollectionFromStream(stream, name, collection, vector, nowhere, nowhere, &report);
  std::fclose(nowhere);
  std::fclose(stream);
  return report;
}

TEST(CollectionReportJsonTest, ARotationAndAnUnknownCodeAsThePageReadsThem) {
  // 0.50 echoes as 0.5; the code 7 has no parameters and no name.
  const std::string json = collectionReportJson(reportOf("2 0 0 1\n2\n6 0.50 1 0 0 0 0 0\n7\n"));
  // Offsets count characters from 0 over the whole file, newlines included, while lines count from
  // 1. A length is that of the source text, not of the echo: 0.50 starts at 12 and takes 4, so
  // after a space the next value is at 17. The last 0 is at 27 and the newline at 28, which puts
  // code 7 at 29.
  EXPECT_EQ(json,
            "{\"opened\":true,\"projectionVector\":["
            "{\"text\":\"2\",\"offset\":0,\"length\":1,\"line\":1},"
            "{\"text\":\"0\",\"offset\":2,\"length\":1,\"line\":1},"
            "{\"text\":\"0\",\"offset\":4,\"length\":1,\"line\":1},"
            "{\"text\":\"1\",\"offset\":6,\"length\":1,\"line\":1}],"
            "\"count\":{\"text\":\"2\",\"offset\":8,\"length\":1,\"line\":2},"
            "\"records\":["
            "{\"code\":{\"text\":\"6\",\"offset\":10,\"length\":1,\"line\":3},"
            "\"type\":\"SteppedRotate\",\"stepped\":true,\"stored\":true,\"parameters\":["
            "{\"meaning\":\"angle\",\"text\":\"0.5\",\"offset\":12,\"length\":4,\"line\":3},"
            "{\"meaning\":\"x-y\",\"text\":\"1\",\"offset\":17,\"length\":1,\"line\":3},"
            "{\"meaning\":\"x-z\",\"text\":\"0\",\"offset\":19,\"length\":1,\"line\":3},"
            "{\"meaning\":\"x-q\",\"text\":\"0\",\"offset\":21,\"length\":1,\"line\":3},"
            "{\"meaning\":\"y-z\",\"text\":\"0\",\"offset\":23,\"length\":1,\"line\":3},"
            "{\"meaning\":\"y-q\",\"text\":\"0\",\"offset\":25,\"length\":1,\"line\":3},"
            "{\"meaning\":\"z-q\",\"text\":\"0\",\"offset\":27,\"length\":1,\"line\":3}]},"
            "{\"code\":{\"text\":\"7\",\"offset\":29,\"length\":1,\"line\":4},"
            "\"type\":null,\"stepped\":false,\"stored\":true,\"parameters\":[]}],"
            "\"recordsLeftOut\":0,\"diagnostics\":[]}");
}

TEST(CollectionReportJsonTest, AFailedReadStandsNowhereAndItsDiagnosticIsEscaped) {
  // A name with a quote, a backslash and a tab, as a diagnostic carries it:
  // quoted as the shell would ($'...', the tab as \t), then escaped for JSON.
  const std::string json = collectionReportJson(reportOf("2 0 0 1\n1\n2 1 x\n", "a\"b\\c\td.txt"));
  // x repeats the projection vector's x, read into the same variable.
  EXPECT_NE(json.find("{\"meaning\":\"x\",\"text\":\"2\",\"offset\":-1,\"length\":0,\"line\":3}"),
            std::string::npos)
      << json;
  // One backslash in the name becomes two by shell quoting, four by JSON escaping and eight in
  // this literal.
  EXPECT_NE(
      json.find("\"diagnostics\":[{\"line\":3,\"text\":\"$'a\\\"b\\\\\\\\c\\\\td.txt': line 3: "
                "no number where record 1, parameter 2 was expected; the values from "
                "there on repeat the last ones read\"}]"),
      std::string::npos)
      << json;
}

TEST(CollectionReportJsonTest, AFileThatCannotBeOpened) {
  CollectionReport report;
  // Sixteen characters are exactly the opening brace, the key, false and the comma; the rest is
  // left unchecked.
  EXPECT_EQ(collectionReportJson(report).substr(0, 16), "{\"opened\":false,");
}

}  // namespace
