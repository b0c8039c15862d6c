// Reads the affine collection file: the projection vector, the record count
// and the records, echoing everything read to the console.
#pragma once

#include <cstdio>

#include "affine/affine_collection.h"
#include "geom/point4.h"

// Clears `collection`, then fills it from the file named fileName (used
// unchanged as the path). projectionVector is set only when the file opens.
// The echo goes to `out`; diagnostics about a damaged file go to
// `diagnostics`.
void readAffineCollection(const char* fileName, AffineCollection& collection,
                          Point4& projectionVector, std::FILE* out = stdout,
                          std::FILE* diagnostics = stderr);
