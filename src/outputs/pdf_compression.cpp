#include "outputs/pdf_compression.h"

// Only the new interfaces of qpdf 11, without its older pointer type.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

bool writeCompressedPdf(const std::string& pdf, std::FILE* stream, std::string& error) {
  try {
    QPDF document;
    document.setSuppressWarnings(true);
    document.processMemoryFile("drawing", pdf.data(), pdf.size());
    QPDFWriter writer(document);
    writer.setOutputFile("drawing", stream, false);
    writer.setCompressStreams(true);
    writer.setStreamDataMode(qpdf_s_compress);
    // The objects themselves in compressed object streams too.
    writer.setObjectStreamMode(qpdf_o_generate);
    writer.setDeterministicID(true);
    writer.write();
  } catch (const std::exception& e) {
    error = std::string("the PDF could not be compressed: ") + e.what();
    return false;
  }
  if (std::fflush(stream) != 0 || std::ferror(stream) != 0) {
    error = "the PDF could not be written";
    return false;
  }
  return true;
}
