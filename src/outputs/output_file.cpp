#include "outputs/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "affine/quoted_name.h"
#include "posix/exit_cleanup.h"

namespace {

struct KeptFile {
  dev_t device;
  ino_t inode;
  std::string refusal;
};

std::vector<KeptFile>& keptFiles() {
  static std::vector<KeptFile> files;
  return files;
}

bool failWith(std::string& error, const std::string& path, const std::string& reason) {
  error = "cannot write " + quotedName(path) + ": " + reason;
  return false;
}

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// The file an output for `path` replaces or creates (see the header), and
// whether it exists.
bool targetOf(const std::string& path, std::string& target, bool& exists, std::string& error) {
  struct stat entry;
  exists = false;
  if (lstat(path.c_str(), &entry) != 0) {
    if (errno != ENOENT) return failWith(error, path, std::strerror(errno));
    target = path;
    return true;
  }
  exists = true;
  if (S_ISREG(entry.st_mode)) {
    target = path;
    return true;
  }
  if (!S_ISLNK(entry.st_mode))
    return failWith(error, path, std::string("it is ") + kindOf(entry.st_mode));
  struct stat named;
  if (stat(path.c_str(), &named) != 0) {
    // Like cp, nothing is created through a link that names nothing.
    if (errno == ENOENT) return failWith(error, path, "it is a symbolic link to a missing file");
    return failWith(error, path, std::strerror(errno));
  }
  if (!S_ISREG(named.st_mode)) {
    return failWith(error, path, std::string("it is a symbolic link to ") + kindOf(named.st_mode));
  }
  char* resolved = realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return failWith(error, path, std::strerror(errno));
  target = resolved;
  std::free(resolved);
  return true;
}

std::string directoryOf(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : target.substr(0, slash);
}

std::string baseOf(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  return slash == std::string::npos ? target : target.substr(slash + 1);
}

long nameMax(const std::string& directory) {
  const long limit = pathconf(directory.c_str(), _PC_NAME_MAX);
  return limit > 0 ? limit : NAME_MAX;
}

// What keeps an existing target from being replaced soundly, as a reason;
// empty when nothing does.
std::string refusalOf(const std::string& target, const struct stat& file) {
  for (const KeptFile& kept : keptFiles()) {
    if (kept.device == file.st_dev && kept.inode == file.st_ino) return kept.refusal;
  }
  if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) return std::strerror(errno);
  if (file.st_nlink > 1) {
    return "it has " + std::to_string(file.st_nlink) +
           " names (hard links), which a new file would part";
  }
  struct stat directory;
  const std::string where = directoryOf(target);
  const uid_t user = geteuid();
  if (user != 0 && stat(where.c_str(), &directory) == 0 && (directory.st_mode & S_ISVTX) != 0 &&
      file.st_uid != user && directory.st_uid != user) {
    return "it belongs to another user in the sticky directory " + quotedName(where);
  }
  return "";
}

// The process's umask as the kernel shows it ("Umask:\t0022"), read
// without changing it: setting it to 0 and back would give a file made
// meanwhile by another thread the mode 0666.
bool umaskFromProc(mode_t& mask) {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (status == nullptr) return false;
  char line[256];
  bool found = false;
  while (!found && std::fgets(line, sizeof line, status) != nullptr) {
    if (std::strncmp(line, "Umask:", 6) != 0) continue;
    char* end = nullptr;
    const long value = std::strtol(line + 6, &end, 8);
    found = end != line + 6 && value >= 0 && value <= 0777;
    if (found) mask = static_cast<mode_t>(value);
  }
  std::fclose(status);
  return found;
}

// The mode a new file gets: 0666 less the umask. Before Linux 4.7 the
// status has no Umask line, and the umask is read by setting it.
mode_t umaskMode() {
  mode_t mask = 0;
  if (!umaskFromProc(mask)) {
    mask = umask(0);
    umask(mask);
  }
  return 0666 & ~mask;
}

// A file system that cannot sync a file (EINVAL) has nothing to flush.
bool synced(int fd) { return fsync(fd) == 0 || errno == EINVAL; }

// The rename made durable: the directory's entry flushed too, or a power
// cut could bring back the old name's old file, or none. A directory that
// may be written but not read (mode 0333) cannot be opened to be synced;
// that is no failure of the write.
bool syncDirectory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;
  const bool ok = synced(fd);
  const int reason = errno;
  close(fd);
  errno = reason;
  return ok;
}

// The stream's writes, through a cookie so that the first failure's errno
// is kept: stdio keeps only an error flag, and the errno of the write that
// failed is gone by the time a writer's library has done its own clean-up.
ssize_t writeToSink(void* cookie, const char* buffer, std::size_t size) {
  auto* sink = static_cast<OutputFile::Sink*>(cookie);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = write(sink->fd, buffer + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (sink->failedWith == 0) sink->failedWith = n < 0 ? errno : ENOSPC;
      errno = sink->failedWith;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

int seekInSink(void* cookie, off64_t* offset, int whence) {
  const off64_t at = lseek64(static_cast<OutputFile::Sink*>(cookie)->fd, *offset, whence);
  if (at < 0) return -1;
  *offset = at;
  return 0;
}

int closeSink(void* cookie) {
  auto* sink = static_cast<OutputFile::Sink*>(cookie);
  const int result = close(sink->fd);
  sink->fd = -1;
  return result;
}

std::FILE* streamTo(OutputFile::Sink& sink) {
  const cookie_io_functions_t functions{nullptr, writeToSink, seekInSink, closeSink};
  return fopencookie(&sink, "wb", functions);
}

// The old file's permission bits on the new one, with its group where the
// user may give it; otherwise the group gets no more than everyone had.
bool takeOverMode(int fd, const struct stat& old) {
  mode_t mode = old.st_mode & 0777;
  struct stat made;
  if (fstat(fd, &made) != 0) return false;
  if (made.st_gid != old.st_gid && fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
    mode = (mode & ~static_cast<mode_t>(070)) | (mode & (mode << 3) & 070);
  }
  return fchmod(fd, mode) == 0;
}

}  // namespace

void keepFromOutputs(const std::string& path, const std::string& what) {
  struct stat file;
  if (stat(path.c_str(), &file) != 0) return;
  keptFiles().push_back({file.st_dev, file.st_ino, "it is " + what + " " + quotedName(path)});
}

std::string OutputFile::failure(const std::string& reason) const {
  const std::string why = sink_.failedWith != 0 ? std::strerror(sink_.failedWith) : reason;
  return "cannot write " + quotedName(path_) + ": " + why;
}

bool OutputFile::open(const std::string& path, std::string& error) {
  discard();
  path_ = path;
  bool exists = false;
  if (!targetOf(path, target_, exists, error)) return false;
  struct stat old {};
  if (exists) {
    if (stat(target_.c_str(), &old) != 0) return failWith(error, path, std::strerror(errno));
    const std::string refusal = refusalOf(target_, old);
    if (!refusal.empty()) return failWith(error, path, refusal);
  }

  // Hidden and beside the target, since a rename across file systems would
  // not be atomic; shortened where the target's own name leaves no room.
  const std::string directory = directoryOf(target_);
  const std::string base = baseOf(target_);
  const long limit = nameMax(directory);
  if (static_cast<long>(base.size()) > limit)
    return failWith(error, path, std::strerror(ENAMETOOLONG));
  const std::size_t room = static_cast<std::size_t>(limit > 8 ? limit - 8 : 0);
  const std::string name =
      target_.substr(0, target_.size() - base.size()) + "." + base.substr(0, room) + ".XXXXXX";
  std::vector<char> buffer(name.begin(), name.end());
  buffer.push_back('\0');

  CleanupSignalsHeld held;
  const int fd = mkstemp(buffer.data());
  if (fd < 0) {
    const int reason = errno;
    if (reason == ENAMETOOLONG) return failWith(error, path, std::strerror(reason));
    error = "cannot write in directory " + quotedName(directory) + ": " + std::strerror(reason);
    return false;
  }
  temporary_ = buffer.data();
  cleanupSlot_ = removeOnExit(temporary_.c_str());
  const bool moded = exists ? takeOverMode(fd, old) : fchmod(fd, umaskMode()) == 0;
  sink_ = Sink{fd, 0};
  stream_ = moded ? streamTo(sink_) : nullptr;
  if (stream_ == nullptr) {
    const int reason = errno;
    close(fd);
    sink_.fd = -1;
    discard();
    return failWith(error, path, std::strerror(reason));
  }
  return true;
}

bool OutputFile::complete(std::string& error) {
  if (temporary_.empty()) return failWith(error, path_, "it was not opened");
  errno = 0;
  bool ok = stream_ == nullptr || (std::fflush(stream_) == 0 && std::ferror(stream_) == 0);
  // On the disk before it takes the target's name: renamed first, a power
  // cut could leave the name on an empty file where the old one was. The
  // inode is synced whichever descriptor wrote it (a video's writer opens
  // the file itself).
  if (ok && stream_ != nullptr) ok = synced(sink_.fd);
  int reason = sink_.failedWith != 0 ? sink_.failedWith : errno;
  if (stream_ != nullptr && std::fclose(stream_) != 0 && ok) {
    ok = false;
    reason = errno;
  }
  stream_ = nullptr;
  if (ok) return true;
  discard();
  return failWith(error, path_, reason != 0 ? std::strerror(reason) : "write failed");
}

void OutputFile::renamed() {
  keepOnExit(cleanupSlot_);
  cleanupSlot_ = -1;
  temporary_.clear();
}

bool OutputFile::commit(std::string& error) {
  if (!complete(error)) return false;
  {
    CleanupSignalsHeld held;
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
      const int reason = errno;
      discard();
      return failWith(error, path_, std::strerror(reason));
    }
    renamed();
  }
  // The file is whole under its name by now; only its durability is in
  // doubt, and that is said.
  if (!syncDirectory(directoryOf(target_))) return failWith(error, path_, std::strerror(errno));
  return true;
}

namespace {

// What a file replaced in a pair's commit left, so that it can be put back.
enum class Replaced { kNothing, kExchanged, kLinked };

// Puts `temporary` over `target`, keeping what was there: swapped into the
// temporary file's name (RENAME_EXCHANGE), or, where the file system cannot
// swap, linked at `backup` first. False with errno.
bool replaceKeeping(const std::string& temporary, const std::string& target,
                    const std::string& backup, Replaced& replaced) {
  // A swap would take a directory there in as the file replaced; a rename
  // refuses it.
  struct stat there;
  if (lstat(target.c_str(), &there) == 0 && S_ISDIR(there.st_mode)) {
    errno = EISDIR;
    return false;
  }
  replaced = Replaced::kExchanged;
  if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0)
    return true;
  if (errno == ENOENT) {
    replaced = Replaced::kNothing;
    return std::rename(temporary.c_str(), target.c_str()) == 0;
  }
  if (errno != EINVAL && errno != ENOSYS) return false;
  replaced = Replaced::kLinked;
  if (link(target.c_str(), backup.c_str()) != 0) return false;
  if (std::rename(temporary.c_str(), target.c_str()) == 0) return true;
  const int reason = errno;
  unlink(backup.c_str());
  errno = reason;
  return false;
}

// Undoes replaceKeeping; false with errno.
bool putBack(const std::string& temporary, const std::string& target, const std::string& backup,
             Replaced replaced) {
  switch (replaced) {
    case Replaced::kExchanged:
      return renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0;
    case Replaced::kLinked:
      return std::rename(backup.c_str(), target.c_str()) == 0;
    case Replaced::kNothing:
      return unlink(target.c_str()) == 0;
  }
  return false;
}

}  // namespace

bool OutputFile::commitPair(OutputFile& first, OutputFile& second, std::string& error) {
  return commitAll({&first, &second}, error);
}

namespace {

// What those before the file that failed replaced, put back last first;
// what cannot be put back is said after `error`.
void putBackBefore(const std::vector<OutputFile*>& files, const std::vector<Replaced>& replaced,
                   std::size_t failed, std::string& error,
                   const std::function<void(OutputFile&)>& keepTemporary) {
  for (std::size_t i = failed; i-- > 0;) {
    OutputFile& file = *files[i];
    const std::string backup = file.temporaryPath() + "~";
    if (putBack(file.temporaryPath(), file.target(), backup, replaced[i])) continue;
    const std::string reason = std::strerror(errno);
    if (replaced[i] == Replaced::kNothing) {
      error += "; the new " + quotedName(file.target()) + " could not be removed (" + reason + ")";
      continue;
    }
    // The old file is kept where the failed swap left it.
    const std::string& kept = replaced[i] == Replaced::kLinked ? backup : file.temporaryPath();
    error += "; the old " + quotedName(file.target()) + " could not be put back (" + reason +
             "), it is " + quotedName(kept);
    if (replaced[i] == Replaced::kExchanged) keepTemporary(file);
  }
}

}  // namespace

bool OutputFile::commitAll(const std::vector<OutputFile*>& files, std::string& error) {
  const auto discardAll = [&files] {
    for (OutputFile* file : files) file->discard();
  };
  for (OutputFile* file : files) {
    if (!file->complete(error)) {
      discardAll();
      return false;
    }
  }
  {
    CleanupSignalsHeld held;
    std::vector<Replaced> replaced(files.size(), Replaced::kNothing);
    for (std::size_t i = 0; i < files.size(); ++i) {
      OutputFile& file = *files[i];
      // Nothing after the last can fail, so what it replaces need not be kept.
      const bool last = i + 1 == files.size();
      const bool placed =
          last ? std::rename(file.temporary_.c_str(), file.target_.c_str()) == 0
               : replaceKeeping(file.temporary_, file.target_, file.temporary_ + "~", replaced[i]);
      if (placed) continue;
      failWith(error, file.path_, std::strerror(errno));
      putBackBefore(files, replaced, i, error, [](OutputFile& kept) { kept.renamed(); });
      discardAll();
      return false;
    }
    // The replaced files are let go: swapped into the temporary files'
    // names, or kept at the backups.
    for (std::size_t i = 0; i < files.size(); ++i) {
      OutputFile& file = *files[i];
      if (replaced[i] == Replaced::kExchanged) unlink(file.temporary_.c_str());
      if (replaced[i] == Replaced::kLinked) unlink((file.temporary_ + "~").c_str());
      file.renamed();
    }
  }
  // The files are whole under their names by now; only their durability is
  // in doubt, and that is said.
  for (const OutputFile* file : files) {
    if (!syncDirectory(directoryOf(file->target_))) {
      return failWith(error, file->path_, std::strerror(errno));
    }
  }
  return true;
}

void OutputFile::discard() {
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
  if (temporary_.empty()) return;
  CleanupSignalsHeld held;
  unlink(temporary_.c_str());
  keepOnExit(cleanupSlot_);
  cleanupSlot_ = -1;
  temporary_.clear();
}

std::string outputTargetOf(const std::string& path) {
  std::string target;
  bool exists = false;
  std::string ignored;
  return targetOf(path, target, exists, ignored) ? target : path;
}

bool checkOutputFile(const std::string& path, std::string& error) {
  OutputFile file;
  return file.open(path, error);
}
