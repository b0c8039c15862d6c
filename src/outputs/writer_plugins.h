// WriterPlugin: the writers whose libraries most runs never need, each a
// plugin of the renderer's like the video plugin, loaded the same way
// (plugin_library.h: one fixed place, the SHA-256 recorded at build time)
// by the run that writes its output, and only then:
// - the SVG (libxml2, which Mesa's LLVM loads in any GL run as well),
// - the PDF's compression and a lesson's handout (qpdf, GnuTLS behind it),
// - the STL, OBJ and glTF meshes (Assimp),
// - the 3MF (lib3mf and libzip),
// - the sound (libsndfile and its codecs),
// - the tactile page with its Braille (liblouis).
// A PNG run loads none of them.
//
// In the program each writer's function (writeSvgDrawing and the others) is
// the one of writer_plugins.cpp, which loads the plugin at its first call
// and calls the plugin's own with the same arguments. The writers' own code
// is linked only into their plugins, and into the tests that call them.
#pragma once

#include <string>

#include "outputs/lesson_handout.h"
#include "outputs/mesh_file.h"
#include "outputs/pdf_compression.h"
#include "outputs/svg_drawing.h"
#include "outputs/tactile_drawing.h"
#include "outputs/three_mf_file.h"
#include "outputs/wav_file.h"

enum class WriterPlugin { kSvg, kPdf, kMesh, kThreeMf, kSound, kTactile };

// Loads `plugin` now, so that a run that cannot have it is refused before
// anything is drawn; once loaded it stays. False with one line in `error`
// that names it and the file looked at.
bool loadWriterPlugin(WriterPlugin plugin, std::string& error);

// What each plugin's one exported function, kWriterPluginSymbol, returns:
// its writers' functions, as the plugin was built with them.
struct SvgWriterPlugin {
  decltype(&writeSvgDrawing) write;
};

struct PdfWriterPlugin {
  decltype(&writeCompressedPdf) compress;
  decltype(&writeLessonHandout) handout;
};

struct MeshWriterPlugin {
  decltype(&writeMeshFile) write;
};

struct ThreeMfWriterPlugin {
  decltype(&writeThreeMfFile) write;
};

struct SoundWriterPlugin {
  decltype(&writeWavFile) write;
};

struct TactileWriterPlugin {
  decltype(&planTactileDrawing) plan;
  decltype(&tactileSvg) svg;
};

constexpr const char* kWriterPluginSymbol = "quadrivue_writer_plugin";
