// The PDF rewritten by qpdf: its page's content deflated, the drawing kept,
// the same bytes for the same drawing; what is not a PDF is refused.
#include "outputs/pdf_compression.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A one-page PDF as gl2ps writes one: its content stream in plain text, and
// the cross-reference table's offsets counted here.
std::string plainPdf(const std::string& content) {
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  auto object = [&](const std::string& body) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
  };
  object("<< /Type /Catalog /Pages 2 0 R >>");
  object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 800 600] /Contents 4 0 R >>");
  object("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
         "\nendstream");
  const std::size_t xref = pdf.size();
  pdf += "xref\n0 5\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  pdf += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

bool compressed(const std::string& pdf, std::string& out, std::string& error) {
  char* bytes = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&bytes, &size);
  const bool written = writeCompressedPdf(pdf, stream, error);
  std::fclose(stream);
  out.assign(bytes, size);
  std::free(bytes);
  return written;
}

TEST(PdfCompression, DeflatesThePageAndGivesTheSameBytesEachTime) {
  std::string content;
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
  EXPECT_EQ(error.rfind("the PDF could not be compressed: ", 0), 0u) << error;
}

TEST(PdfCompression, OnAFullDiskSaysWhy) {
  std::FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_NE(full, nullptr);
  std::string error;
  EXPECT_FALSE(writeCompressedPdf(plainPdf("0 0 m 1 1 l S"), full, error));
  std::fclose(full);
  EXPECT_EQ(error, "No space left on device");
}

}  // namespace
