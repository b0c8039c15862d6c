// OutputFile: a file the renderer writes (a picture, a drawing, a video)
// that appears whole or not at all. It is written to a temporary file beside
// its target, made before anything is drawn, and renamed over the target
// only when everything was written; a failure leaves neither a partial file
// nor damage to a file already there. While the temporary file exists the
// exit cleanup removes it if the renderer is ended by a signal.
//
// The target is the path itself when nothing or a regular file is there, and
// the regular file that a symbolic link there names (the link stays, the file
// is replaced whole, the temporary file is made beside it). Refused, and left
// as they are:
// - anything else at the path: a directory, a device, a FIFO, a socket, a
//   link to one of those or to nothing;
// - a file the user may not write, as cp refuses it;
// - a file with more than one name (hard links): a new file would take only
//   this name and part it from the others;
// - a file of another user in a sticky directory, which the rename could not
//   replace;
// - a file kept from the outputs (the collection being read), by any name.
//
// A replaced file keeps its permission bits and, where the user may give it,
// its group; where the group cannot be kept the group bits are narrowed to
// what everyone had, so no one gains access. A new file gets the usual
// umask mode.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Refuses every output whose target is the file now at `path` (the same
// device and inode, whatever the name); `what` names it in the refusal, for
// example "the collection file". A path that names nothing keeps nothing.
void keepFromOutputs(const std::string& path, const std::string& what);

class OutputFile {
 public:
  // What stream() writes to: the temporary file's descriptor, and the errno
  // of the first write that failed (0 while none has).
  struct Sink {
    int fd = -1;
    int failedWith = 0;
  };

  OutputFile() = default;
  ~OutputFile() { discard(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Checks the target of `path` and creates the temporary file, with the
  // mode the file will have. False with a one-line reason in `error`: it
  // names the path, or the directory when no file can be made there.
  bool open(const std::string& path, std::string& error);

  // The temporary file, open for binary writing, from open to commit or
  // discard.
  std::FILE* stream() const { return stream_; }
  // Its name, for a writer that must open the file itself.
  const std::string& temporaryPath() const { return temporary_; }

  // "cannot write PATH: REASON", the form of every error about this file.
  // Once a write to stream() has failed, REASON is that write's (strerror:
  // "No space left on device"), whatever the writer made of it.
  std::string failure(const std::string& reason) const;

  // Closes the stream and renames the temporary file over the target. False
  // with the reason in `error`, the temporary file removed.
  bool commit(std::string& error);

  // Flushed, synced and closed, ready to take the target's name, so that a
  // failed write is found before any output of a run is put in place. False
  // with the reason in `error`, the temporary file removed. Commit completes
  // a file that is not yet complete.
  bool complete(std::string& error);

  // commit() for files that belong together (a run's outputs, an .obj and
  // its .mtl): all are completed before any replaces what was there, then
  // each takes its name in turn; when one cannot, the files that those
  // before it replaced are put back (or removed where there was none), so
  // that the files stay all old or all new. Where one cannot be put back,
  // `error` says where the old file is. False with one line in `error`,
  // every temporary file removed. No signal that the exit cleanup catches
  // comes in between.
  static bool commitAll(const std::vector<OutputFile*>& files, std::string& error);
  // commitAll of `first`, then `second`.
  static bool commitPair(OutputFile& first, OutputFile& second, std::string& error);

  // The file this output replaces or creates (see the header's comment),
  // from open on.
  const std::string& target() const { return target_; }

  // Removes the temporary file; the target stays as it was.
  void discard();

 private:
  std::string path_;
  std::string target_;
  std::string temporary_;
  std::FILE* stream_ = nullptr;
  Sink sink_;
  int cleanupSlot_ = -1;

  // After the temporary file took the target's name.
  void renamed();
};

// The file that an output for `path` would replace or create: `path`, or the
// regular file a symbolic link there names; `path` itself when that cannot
// be told (OutputFile::open says why).
std::string outputTargetOf(const std::string& path);

// Whether `path` could be written now: OutputFile::open, then discard.
bool checkOutputFile(const std::string& path, std::string& error);
