// Placeholder until the real reader lands: reports the file as missing.
#include "affine/affine_reader.h"

#include "geom/console_format.h"

void readAffineCollection(const char* fileName, AffineCollection& collection,
                          Point4& /*projectionVector*/, std::FILE* out, std::FILE* /*diagnostics*/) {
  writeText(out, "Start Read Special Files ");
  endLine(out);
  collection.clear();
  writeText(out, "PROBLEM WITH AFFINE FILE!!! ");
  writeText(out, fileName);
  endLine(out);
}
