// Whether a frame's mesh is one a slicer or a viewer can take, asked before
// it is written: a mesh of nothing, of points beyond a float's range, of
// facets too small for the file's floats to tell their corners apart, or of
// tubes wider than the figure they stand for is refused with its reason
// rather than written unsound.
#pragma once

#include <string>

#include "outputs/drawn_scene.h"
#include "outputs/mesh_scene.h"
#include "scene/frame_scene.h"

// Before the mesh is built: the cage's points that the collection carried
// beyond a float's range (which the frame leaves out), a cage of no extent,
// and a radius that the cage's size or the coordinates' magnitude refuses.
// Empty when the mesh may be built; otherwise the reason, one line. With
// `millimetresPerUnit` above 0 (a print size) its lengths are said in
// millimetres, as the tubes were asked for.
std::string meshRefusal(const FrameScene& frame, const DrawnScene& scene, float tubeRadius,
                        double millimetresPerUnit = 0.0);

// After it is built: a corner that is not finite or a facet of no area in
// the floats the file holds. Empty when there is none.
std::string builtMeshRefusal(const MeshScene& mesh);

// For a file that writes every coordinate with `decimals` decimals (a 3MF
// six): a facet whose corners that rounding puts on one line. Empty when
// there is none.
std::string roundedMeshRefusal(const MeshScene& mesh, int decimals);
