/*
 * Turns a provenance record into one string, plain or JSON, and other text into printable ASCII
 * that can be shortened. asciiLinePrefix relies on asciiLine escaping backslashes too, so that a
 * backslash in its result can only start a four-byte escape.
 */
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
    // Unsigned, since where char is signed a byte above 0x7f would be negative and be escaped as a
    // control character; such bytes pass unchanged, so the JSON is UTF-8 only if the text is.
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

std::string asciiLine(const std::string& text) {
  std::string line;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7e || c == '\\') {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      line += escaped;
    } else {
      line += c;
    }
  }
  return line;
}

// For "ab\x0a" and 4 bytes, the backslash two before the cut moves it to 2, leaving "ab"; an
// escape ending right at the cut has its backslash four back and stays.
std::string asciiLinePrefix(const std::string& line, std::size_t bytes) {
  if (line.size() <= bytes) return line;
  std::size_t cut = bytes;
  // An escape starts at one of the three bytes before the cut at most.
  for (std::size_t back = 1; back <= 3 && back <= cut; ++back) {
    if (line[cut - back] == '\\') {
      cut -= back;
      break;
    }
  }
  return line.substr(0, cut);
}
