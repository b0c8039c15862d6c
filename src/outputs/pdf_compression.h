// A PDF rewritten with its streams deflated, by qpdf's library: Debian's
// gl2ps is built without zlib, so the drawing it writes keeps its page's
// content in plain text, about four times its deflated size. The pages,
// their drawing and the document's information stay as they were, but for
// its date, which is SOURCE_DATE_EPOCH's or none (source_date.h); the
// file's identifier is made from its content rather than the clock.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Reads the PDF in `pdf` and writes the compressed one to `stream`. False
// with the reason in `error`: qpdf's when it could not read or compress it,
// a write's strerror when the stream failed.
// A `subject` that is not empty is the Info dictionary's /Subject; a
// `mediaBox` of four numbers (left, bottom, right, top in points) is every
// page's.
bool writeCompressedPdf(const std::string& pdf, std::FILE* stream, std::string& error,
                        const std::string& subject = {}, const std::vector<double>& mediaBox = {});
