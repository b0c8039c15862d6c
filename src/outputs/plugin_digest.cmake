# Writes OUTPUT, a C++ source defining NAME as the SHA-256 of PLUGIN:
#   cmake -DPLUGIN=... -DNAME=... -DOUTPUT=... -P plugin_digest.cmake
file(SHA256 "${PLUGIN}" digest)
file(WRITE "${OUTPUT}"
  "// Made by plugin_digest.cmake from the plugin as it was built.\n"
  "extern const char ${NAME}[] = \"${digest}\";\n")
