// The hyper-meridian computed the slow, literal way, one vertex at a time:
// four hypersphericalCoordinate calls with each coordinate's own angle
// triple, applyCollection with its own copy of the collection (so the
// composite matrix is rebuilt for every vertex), then projectTo3D.
//
// This is the reference the frame's precomputed path must match bit for bit,
// and the baseline the benchmarks measure it against.
#pragma once

#include "affine/affine_collection.h"
#include "geom/point3.h"
#include "geom/point4.h"

// Writes the strips one after the other (strip i = 0 .. 360 / angleStep - 1,
// per sample A, B, A) into `out`, at most `capacity` vertices, and returns
// how many the meridian has (which may exceed `capacity`).
int perVertexMeridian(int meridianIndex, int angleStep, const AffineCollection& collection,
                      float globalStep, Point4 projectionVector, Point3* out, int capacity);
