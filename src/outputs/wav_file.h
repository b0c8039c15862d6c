// The cage's sound as a WAV file: 16-bit PCM, two channels (left, right), at
// the trace's sample rate, written with libsndfile into a stream the caller
// opened (an OutputFile's), so that it appears whole or not at all. No chunk
// but the format and the data: the same trace gives the same bytes.
#pragma once

#include <cstdio>
#include <string>

#include "scene/sound_trace.h"

// False with the reason in `error`: libsndfile's, or the stream's.
bool writeWavFile(const SoundTrace& trace, std::FILE* stream, std::string& error);
