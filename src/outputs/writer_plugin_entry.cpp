// The one exported function of a writer plugin: QUADRIVUE_WRITER_PLUGIN is
// the table's type (writer_plugins.h) and QUADRIVUE_WRITER_FUNCTIONS its
// functions, as the build sets them for each plugin.
#include "outputs/writer_plugins.h"

extern "C" __attribute__((visibility("default"))) const void* quadrivue_writer_plugin() {
  static const QUADRIVUE_WRITER_PLUGIN table = {QUADRIVUE_WRITER_FUNCTIONS};
  return &table;
}
