// A mesh scene as a 3MF package, written through lib3mf: one object of every
// part's triangles, each triangle taking its part's colour from one group of
// base materials (named as the other formats name them, colour_1a1a1a), so
// that a slicer shows the figure's colours and prints it as one piece. 3MF
// declares its unit; the model is in millimetres, so the mesh must be too.
//
// A library of its own: lib3mf is needed only for a .3mf.
#pragma once

#include <cstdio>
#include <string>

#include "outputs/mesh_scene.h"

// The largest side, in millimetres, of a 3MF made without a print size.
inline constexpr double kThreeMfPrintSize = 100.0;

// lib3mf writes every coordinate with six decimals, cut toward zero.
inline constexpr int kThreeMfDecimals = 6;

// `description`, when not empty, is the model's Description metadata. False
// with the reason in `error` when lib3mf or a write failed.
bool writeThreeMfFile(const MeshScene& mesh, std::FILE* stream, std::string& error,
                      const std::string& description = {});
