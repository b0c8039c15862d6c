// Affine collections shared by the performance tests and the benchmarks,
// built in memory exactly as the reader would store them from a file
// (rotation angles given in degrees and converted with degreesToRadians).
#pragma once

#include <cstdio>

#include "affine/affine_collection.h"
#include "geom/point4.h"

// No record at all.
AffineCollection emptyCollection();

// Scale by 2; Rotate 30 degrees in the x-y plane; SteppedTranslate with
// factor 1 and q value 0.5: the three records of the example collection file.
AffineCollection exampleCollection();

// 90 SteppedRotate records, every one with all six plane multipliers
// non-zero: the longest and most expensive collection a file can hold.
AffineCollection rot90Collection();

// 90 records cycling through all six types, with parameters that keep the
// figure finite and off the origin for global steps from -3 to 7.5.
AffineCollection mixed90Collection();

// The collection file the reader turns back into rot90Collection(), with the
// projection vector (2, 0, 0, 1): angles in degrees, as such files hold them.
void writeRot90CollectionFile(std::FILE* out);
