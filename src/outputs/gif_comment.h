// A GIF's comment extension, where a GIF names what made it: FFmpeg's GIF
// muxer writes none.
#pragma once

#include <string>

// `gif` with a comment extension holding `text` (as asciiLine writes it,
// since a GIF's comment is 7-bit text) right after its screen descriptor
// and global colour table, before any frame. Unchanged when `gif` is not a
// GIF89a or `text` is empty.
std::string withGifComment(const std::string& gif, const std::string& text);
