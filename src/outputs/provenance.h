// What made an output: the collection file, the events of the script, and
// the global step of the frame it shows, each as a line of text that the
// formats hold in their own place (SVG metadata, PDF Info, PNG text, glTF
// asset extras, a video's title).
#pragma once

#include <cstddef>
#include <string>

struct Provenance {
  std::string collection;
  // As the command line gives them ("--keys '>>' --orbit 30,0"), or "none".
  std::string events;
  // Empty for a video, whose frames each have their own.
  std::string step;
};

// "collection C; events E; step S", without the step when it is empty.
std::string provenanceText(const Provenance& provenance);

// {"collection":"C","events":"E","step":"S"}, JSON-escaped.
std::string provenanceJson(const Provenance& provenance);

// `text` as printable ASCII on one line, for the formats whose place is a
// comment or a fixed header (EPS, STL, OBJ, GIF): a byte outside it, and a
// backslash, written as \xNN.
std::string asciiLine(const std::string& text);

// The first `bytes` bytes of an asciiLine, or fewer so that no \xNN is cut.
std::string asciiLinePrefix(const std::string& line, std::size_t bytes);
