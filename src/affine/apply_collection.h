// Applying the affine collection to points.
//
// The composite matrix depends only on the collection and the global step,
// so a frame composes it once and pushes every vertex through it; the result
// is bit-identical to applyCollection on each vertex.
#pragma once

#include "affine/affine_collection.h"
#include "geom/matrix5.h"
#include "geom/point4.h"

// M_n x ... x M_1 for the first `count` slots (slot 0 acting first), never
// reading a slot at or beyond the capacity whatever count holds; a count of 0
// or below gives the identity.
Matrix5 composeCollection(const AffineCollection& collection, float globalStep);

// composeCollection, then pushThrough. The collection is taken by value: the
// caller's is never touched.
Point4 applyCollection(Point4 point, AffineCollection collection, float globalStep);
