#include "outputs/pdf_compression.h"

// Only the new interfaces of qpdf 11, without its older pointer type.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>

#include <exception>
#include <memory>
#include <optional>

#include "outputs/compact_pdf.h"
#include "outputs/source_date.h"

namespace {

// gl2ps dates the drawing by the clock; it takes SOURCE_DATE_EPOCH's date
// or none, so that one command makes one file. A subject names what made it.
void dateInfo(QPDF& document, const std::string& subject) {
  QPDFObjectHandle info = document.getTrailer().getKey("/Info");
  if (!info.isDictionary()) return;
  if (!subject.empty()) info.replaceKey("/Subject", QPDFObjectHandle::newUnicodeString(subject));
  info.removeKey("/CreationDate");
  info.removeKey("/ModDate");
  if (const std::optional<long long> epoch = sourceDateEpoch()) {
    info.replaceKey("/CreationDate", QPDFObjectHandle::newString(pdfDate(*epoch)));
  }
}

void setMediaBox(QPDF& document, const std::vector<double>& box) {
  if (box.size() != 4) return;
  for (QPDFObjectHandle page : document.getAllPages()) {
    QPDFObjectHandle array = QPDFObjectHandle::newArray();
    for (const double v : box) array.appendItem(QPDFObjectHandle::newReal(v, 0));
    page.replaceKey("/MediaBox", array);
  }
}

}  // namespace

bool writeCompressedPdf(const std::string& pdf, std::FILE* stream, std::string& error,
                        const std::string& subject, const std::vector<double>& mediaBox) {
  std::shared_ptr<Buffer> compressed;
  try {
    QPDF document;
    document.setSuppressWarnings(true);
    document.processMemoryFile("drawing", pdf.data(), pdf.size());
    dateInfo(document, subject);
    setMediaBox(document, mediaBox);
    compressed = compactPdfBytes(document);
  } catch (const std::exception& e) {
    error = std::string("the PDF could not be compressed: ") + e.what();
    return false;
  }
  return writePdfBytes(*compressed, stream, error);
}
