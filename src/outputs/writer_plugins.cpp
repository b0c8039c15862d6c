// The program's writers of writer_plugins.h: each loads its plugin and
// calls the plugin's own function of the same name.
#include "outputs/writer_plugins.h"

#include "outputs/plugin_library.h"

// Made by plugin_digest.cmake from each plugin as it was built.
extern const char kSvgPluginSha256[];
extern const char kPdfPluginSha256[];
extern const char kMeshPluginSha256[];
extern const char kThreeMfPluginSha256[];
extern const char kSoundPluginSha256[];
extern const char kTactilePluginSha256[];

namespace {

// What loadPluginEntry is told about one plugin: the file to load, the words for it, and the
// digest recorded for that file. The three belong together, so a new plugin needs all of them in
// one case of fileOf.
struct PluginFile {
  const char* file;
  const char* what;
  const char* sha256;
};

// Every enumerator has its own case and there is no default, so a compiler that warns about
// switches can point out a plugin added to the enum but not here.
PluginFile fileOf(WriterPlugin plugin) {
  switch (plugin) {
    case WriterPlugin::kSvg:
      return {"quadrivue-render-svg.so", "the SVG plugin", kSvgPluginSha256};
    case WriterPlugin::kPdf:
      return {"quadrivue-render-pdf.so", "the PDF plugin", kPdfPluginSha256};
    case WriterPlugin::kMesh:
      return {"quadrivue-render-mesh.so", "the mesh plugin", kMeshPluginSha256};
    case WriterPlugin::kThreeMf:
      return {"quadrivue-render-3mf.so", "the 3MF plugin", kThreeMfPluginSha256};
    case WriterPlugin::kSound:
      return {"quadrivue-render-sound.so", "the sound plugin", kSoundPluginSha256};
    case WriterPlugin::kTactile:
      return {"quadrivue-render-tactile.so", "the tactile plugin", kTactilePluginSha256};
  }
  // Reached only by a value outside the enumerators.
  return {"", "", ""};
}

// The table of `plugin`, of type Table; nullptr with one line in `error`.
template <typename Table>
const Table* tableOf(WriterPlugin plugin, std::string& error) {
  const PluginFile file = fileOf(plugin);
  // The cast checks nothing: Table must be the struct the plugin's entry function returns,
  // SvgWriterPlugin for kSvg and so on. A change to one of those structs changes what both the
  // program and the plugin have to be built with.
  return static_cast<const Table*>(
      loadPluginEntry(file.file, file.what, kWriterPluginSymbol, file.sha256, error));
}

}  // namespace

bool loadWriterPlugin(WriterPlugin plugin, std::string& error) {
  // Only whether the table is there matters here, so its type is left as void and none of its
  // functions is called.
  return tableOf<void>(plugin, error) != nullptr;
}

bool writeSvgDrawing(const DrawingPlan& plan, std::FILE* stream, std::string& error,
                     const PictureOptions& options, const std::vector<PlacedLabel>& labels) {
  const auto* plugin = tableOf<SvgWriterPlugin>(WriterPlugin::kSvg, error);
  // When the plugin cannot be had, the && stops before the call and `error` keeps the loader's
  // message; otherwise the writer's own result and message come back. The other writers below
  // follow the same pattern.
  return plugin != nullptr && plugin->write(plan, stream, error, options, labels);
}

bool writeCompressedPdf(const std::string& pdf, std::FILE* stream, std::string& error,
                        const std::string& subject, const std::vector<double>& mediaBox) {
  const auto* plugin = tableOf<PdfWriterPlugin>(WriterPlugin::kPdf, error);
  return plugin != nullptr && plugin->compress(pdf, stream, error, subject, mediaBox);
}

bool writeLessonHandout(const Lesson& lesson, const std::vector<std::string>& pictures,
                        const std::string& producer, std::FILE* stream, std::string& error) {
  // The handout is in the same plugin as the compression, under another member of the same table.
  const auto* plugin = tableOf<PdfWriterPlugin>(WriterPlugin::kPdf, error);
  return plugin != nullptr && plugin->handout(lesson, pictures, producer, stream, error);
}

bool writeMeshFile(const MeshScene& mesh, MeshFormat format, const std::string& path,
                   std::FILE* stream, std::FILE* materials, std::string& error,
                   const std::string& extras, const std::string& text) {
  const auto* plugin = tableOf<MeshWriterPlugin>(WriterPlugin::kMesh, error);
  return plugin != nullptr &&
         plugin->write(mesh, format, path, stream, materials, error, extras, text);
}

bool writeThreeMfFile(const MeshScene& mesh, std::FILE* stream, std::string& error,
                      const std::string& description) {
  const auto* plugin = tableOf<ThreeMfWriterPlugin>(WriterPlugin::kThreeMf, error);
  return plugin != nullptr && plugin->write(mesh, stream, error, description);
}

// wav_file.cpp defines a function of this very name and signature, so the two cannot be linked
// into one program: this one belongs to the program, that one to the plugin.
bool writeWavFile(const SoundTrace& trace, std::FILE* stream, std::string& error) {
  const auto* plugin = tableOf<SoundWriterPlugin>(WriterPlugin::kSound, error);
  return plugin != nullptr && plugin->write(trace, stream, error);
}

bool planTactileDrawing(const FrameScene& scene, const ViewProjection& view,
                        TactileDrawing& drawing, std::string& error) {
  const auto* plugin = tableOf<TactileWriterPlugin>(WriterPlugin::kTactile, error);
  // `drawing` is filled by the plugin and is what tactileSvg later takes.
  return plugin != nullptr && plugin->plan(scene, view, drawing, error);
}

// Called only after planTactileDrawing, which loaded the plugin.
std::string tactileSvg(const TactileDrawing& drawing) {
  // The signature has no way to hand back a message, so this one is dropped and a plugin that
  // cannot be had gives an empty string.
  std::string error;
  const auto* plugin = tableOf<TactileWriterPlugin>(WriterPlugin::kTactile, error);
  return plugin != nullptr ? plugin->svg(drawing) : std::string();
}
