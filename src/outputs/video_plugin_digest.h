// The video plugin's SHA-256, as 64 lowercase hexadecimal digits: worked out
// from the plugin when the renderer is built (plugin_digest.cmake), so the
// program is linked after the plugin and knows exactly its bytes.
#pragma once

extern const char kVideoPluginSha256[];
