// A qpdf document written as every PDF of the renderer is: its streams and
// objects compressed and an ID made from its content, so that one command
// makes one file. The bytes are made in memory and then written by the
// renderer, so that a failed write is told by its own reason rather than by
// qpdf's exception.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

class Buffer;
class QPDF;

// The document's bytes; throws what qpdf throws.
std::shared_ptr<Buffer> compactPdfBytes(QPDF& document);

// Writes `bytes` to `stream` and flushes it; false with the reason in `error`.
bool writePdfBytes(const Buffer& bytes, std::FILE* stream, std::string& error);
