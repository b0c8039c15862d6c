// A mesh scene as a file, written through Assimp, by the name's extension in
// any case: .stl binary STL (no colours), .obj Wavefront OBJ with its colours
// in a material library beside it (the same name, .mtl), .glb glTF 2.0
// binary with a material for each colour. Lengths are scene units. A .3mf
// is not written here but by three_mf_file.h.
//
// Assimp is handed the streams of the output files that the renderer made
// before drawing (temporary files beside their targets), so the mesh obeys
// the rules of every output and nothing is written anywhere else.
#pragma once

#include <cstdio>
#include <string>

#include "outputs/mesh_format.h"
#include "outputs/mesh_scene.h"

// `materials` is the stream for materialLibraryPath(path), for an .obj only,
// whose mtllib line says materialLibraryName(path) (which mtllibRefusal
// must have let through). False with the reason in `error` when Assimp or a
// write failed. `extras`, a JSON object, goes in a .glb's asset as its
// extras; `text`, one line saying the same, is an .obj's first comment line
// and an .stl's header (as much of it as its 80 bytes hold), as asciiLine
// writes it (provenance.h).
bool writeMeshFile(const MeshScene& mesh, MeshFormat format, const std::string& path,
                   std::FILE* stream, std::FILE* materials, std::string& error,
                   const std::string& extras = {}, const std::string& text = {});
