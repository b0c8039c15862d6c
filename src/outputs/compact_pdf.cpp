#include "outputs/compact_pdf.h"

// Only the new interfaces of qpdf 11, without its older pointer type.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <cerrno>
#include <cstring>

std::shared_ptr<Buffer> compactPdfBytes(QPDF& document) {
  QPDFWriter writer(document);
  writer.setOutputMemory();
  writer.setCompressStreams(true);
  writer.setStreamDataMode(qpdf_s_compress);
  // The objects themselves in compressed object streams too.
  writer.setObjectStreamMode(qpdf_o_generate);
  writer.setDeterministicID(true);
  writer.write();
  return writer.getBufferSharedPointer();
}

bool writePdfBytes(const Buffer& bytes, std::FILE* stream, std::string& error) {
  errno = 0;
  const std::size_t size = bytes.getSize();
  if (std::fwrite(bytes.getBuffer(), 1, size, stream) != size || std::fflush(stream) != 0) {
    error = std::strerror(errno != 0 ? errno : EIO);
    return false;
  }
  return true;
}
