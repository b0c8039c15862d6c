/*
 * Writes a trace's 16-bit stereo samples as a WAV through libsndfile, onto a stdio stream that is
 * already open. The callbacks get that stream back as their user pointer. writeWavFile opens,
 * writes, closes and flushes in that order, and leaves the stream itself open for its caller.
 */
#include "outputs/wav_file.h"

#include <sndfile.h>
#include <sys/types.h>

namespace {

// libsndfile's virtual file over a stdio stream: it seeks back to write the
// header's lengths once the data is in.
sf_count_t streamLength(void* user) {
  auto* stream = static_cast<std::FILE*>(user);
  const off_t at = ftello(stream);
  if (at < 0 || fseeko(stream, 0, SEEK_END) != 0) return -1;
  const off_t end = ftello(stream);
  // The position is put back, so asking for the length does not move the next write.
  if (fseeko(stream, at, SEEK_SET) != 0) return -1;
  return end;
}

sf_count_t streamSeek(sf_count_t offset, int whence, void* user) {
  auto* stream = static_cast<std::FILE*>(user);
  if (fseeko(stream, static_cast<off_t>(offset), whence) != 0) return -1;
  return ftello(stream);
}

sf_count_t streamRead(void* /*buffer*/, sf_count_t /*count*/, void* /*user*/) { return 0; }

sf_count_t streamWrite(const void* buffer, sf_count_t count, void* user) {
  return static_cast<sf_count_t>(
      std::fwrite(buffer, 1, static_cast<std::size_t>(count), static_cast<std::FILE*>(user)));
}

sf_count_t streamTell(void* user) { return ftello(static_cast<std::FILE*>(user)); }

}  // namespace

bool writeWavFile(const SoundTrace& trace, std::FILE* stream, std::string& error) {
  SF_VIRTUAL_IO io{streamLength, streamSeek, streamRead, streamWrite, streamTell};
  SF_INFO info{};
  info.samplerate = trace.sampleRate;
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, stream);
  if (file == nullptr) {
    // There is no handle to ask after a failed open; a null one gives libsndfile's last open
    // error.
    error = sf_strerror(nullptr);
    return false;
  }
  const sf_count_t frames = trace.frameCount();
  // Counted in frames, each a left and a right sample. An empty trace skips the write and still
  // gets its header.
  const bool written = frames == 0 || sf_writef_short(file, trace.samples.data(), frames) == frames;
  if (!written) error = sf_strerror(file);
  // The close comes even after a failed write, to free the handle, and the write's own message is
  // then kept.
  if (sf_close(file) != 0 && written) {
    error = "the sound could not be finished";
    return false;
  }
  // Bytes may still wait in stdio's buffer, so a full disk may show only here.
  if (written && std::fflush(stream) != 0) {
    error = "the sound could not be written";
    return false;
  }
  return written;
}
