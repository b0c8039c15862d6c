#include "outputs/pdf_compression.h"

// Only the new interfaces of qpdf 11, without its older pointer type.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <cerrno>
#include <cstring>
#include <exception>
#include <memory>

bool writeCompressedPdf(const std::string& pdf, std::FILE* stream, std::string& error) {
  std::shared_ptr<Buffer> compressed;
  try {
    QPDF document;
    document.setSuppressWarnings(true);
    document.processMemoryFile("drawing", pdf.data(), pdf.size());
    QPDFWriter writer(document);
    // Written by the renderer, not by qpdf, so that a failed write is told
    // by its own reason rather than qpdf's exception.
    writer.setOutputMemory();
    writer.setCompressStreams(true);
    writer.setStreamDataMode(qpdf_s_compress);
    // The objects themselves in compressed object streams too.
    writer.setObjectStreamMode(qpdf_o_generate);
    writer.setDeterministicID(true);
    writer.write();
    compressed = writer.getBufferSharedPointer();
  } catch (const std::exception& e) {
    error = std::string("the PDF could not be compressed: ") + e.what();
    return false;
  }
  errno = 0;
  const std::size_t size = compressed->getSize();
  if (std::fwrite(compressed->getBuffer(), 1, size, stream) != size || std::fflush(stream) != 0) {
    error = std::strerror(errno != 0 ? errno : EIO);
    return false;
  }
  return true;
}
