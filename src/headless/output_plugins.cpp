/*
 * Works out from a run's options which writer plugins its outputs call for, then loads them in
 * that order and stops at the first that fails, leaving the reason in `error`.
 */
#include "headless/output_plugins.h"

#include <vector>

#include "outputs/writer_plugins.h"

namespace {

// Repeats are kept: two SVG outputs list kSvg twice, and it is then loaded twice. Vector formats
// other than SVG and PDF add nothing.
std::vector<WriterPlugin> pluginsOf(const RenderOptions& options) {
  std::vector<WriterPlugin> plugins;
  for (const VectorOutput& vector : options.vectorOutputs) {
    if (vector.format == VectorFormat::kSvg) plugins.push_back(WriterPlugin::kSvg);
    if (vector.format == VectorFormat::kPdf) plugins.push_back(WriterPlugin::kPdf);
  }
  if (options.mesh) {
    plugins.push_back(options.mesh->format == MeshFormat::k3mf ? WriterPlugin::kThreeMf
                                                               : WriterPlugin::kMesh);
  }
  if (options.soundPath) plugins.push_back(WriterPlugin::kSound);
  if (options.tactilePath) plugins.push_back(WriterPlugin::kTactile);
  return plugins;
}

}  // namespace

bool loadOutputPlugins(const RenderOptions& options, std::string& error) {
  for (const WriterPlugin plugin : pluginsOf(options)) {
    if (!loadWriterPlugin(plugin, error)) return false;
  }
  return true;
}
