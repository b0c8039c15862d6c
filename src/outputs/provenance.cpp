#include "outputs/provenance.h"

#include <cstdio>

std::string provenanceText(const Provenance& provenance) {
  std::string text = "collection " + provenance.collection + "; events " + provenance.events;
  if (!provenance.step.empty()) text += "; step " + provenance.step;
  return text;
}

namespace {

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

std::string provenanceJson(const Provenance& provenance) {
  std::string json = "{\"collection\":" + jsonString(provenance.collection) +
                     ",\"events\":" + jsonString(provenance.events);
  if (!provenance.step.empty()) json += ",\"step\":" + jsonString(provenance.step);
  return json + "}";
}
