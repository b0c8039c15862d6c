// The PDF rewritten by qpdf: its page's content deflated, the drawing kept,
// the same bytes for the same drawing; what is not a PDF is refused.
#include "outputs/pdf_compression.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "plain_pdf.h"

namespace {

// Runs the writer into memory. `out` is filled whatever the result, so a failed call can leave
// partial bytes there.
bool compressed(const std::string& pdf, std::string& out, std::string& error) {
  char* bytes = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&bytes, &size);
  const bool written = writeCompressedPdf(pdf, stream, error);
  // Closing comes before the copy: open_memstream brings `bytes` and `size` up to date only on a
  // flush or close.
  std::fclose(stream);
  out.assign(bytes, size);
  std::free(bytes);
  return written;
}

TEST(PdfCompression, DeflatesThePageAndGivesTheSameBytesEachTime) {
  std::string content;
  // 2000 equal lines of 41 bytes make 82000 bytes of content, so the bound of a twentieth below
  // allows a little over 4100.
  for (int i = 0; i < 2000; ++i) content += "0.1 0.1 0.1 RG 1 w 100 200 m 300 400 l S\n";
  const std::string pdf = plainPdf(content);
  std::string first;
  std::string second;
  std::string error;
  ASSERT_TRUE(compressed(pdf, first, error)) << error;
  ASSERT_TRUE(compressed(pdf, second, error)) << error;
  EXPECT_EQ(first, second);
  EXPECT_EQ(first.rfind("%PDF-", 0), 0u);
  EXPECT_NE(first.find("/FlateDecode"), std::string::npos);
  EXPECT_EQ(first.find("0.1 0.1 0.1 RG"), std::string::npos);
  EXPECT_LT(first.size() * 20, pdf.size());
}

TEST(PdfCompression, RefusesWhatIsNotAPdf) {
  std::string out;
  std::string error;
  EXPECT_FALSE(compressed("not a PDF at all", out, error));
  // Only the start is compared; the reason after it is left open.
  EXPECT_EQ(error.rfind("the PDF could not be compressed: ", 0), 0u) << error;
}

TEST(PdfCompression, OnAFullDiskSaysWhy) {
  // /dev/full opens normally and fails when bytes reach it, so for a PDF this small the error must
  // surface before the call returns, not at fclose.
  std::FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  std::string error;
  EXPECT_FALSE(writeCompressedPdf(plainPdf("0 0 m 1 1 l S"), full, error));
  std::fclose(full);
  EXPECT_EQ(error, "No space left on device");
}

}  // namespace
