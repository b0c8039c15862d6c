/*
 * Makes a random X authority cookie, writes it as an Xauthority entry to a file of mode 0600, and
 * hands the same bytes to Xlib for this process's connections. create has to succeed before
 * sendOnOwnConnections has a cookie to send. The directory and file are registered for removal at
 * exit while they exist, and a non-empty directory_ marks that there is something for remove to
 * do.
 */
#include "headless/server_cookie.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <X11/Xlib.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "posix/exit_cleanup.h"

namespace {

// Xauth's family for an entry that matches every address.
constexpr unsigned kFamilyWild = 0xffff;

// Two bytes, high one first: 18 becomes 00 12 in hex. Bits above the low 16 are dropped.
void appendLength(std::string& entry, std::size_t length) {
  entry += static_cast<char>((length >> 8) & 0xff);
  entry += static_cast<char>(length & 0xff);
}

void appendField(std::string& entry, const char* data, std::size_t length) {
  appendLength(entry, length);
  entry.append(data, length);
}

// getrandom where the kernel has it (3.17), /dev/urandom before.
bool randomBytes(unsigned char* bytes, std::size_t count) {
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n = getrandom(bytes + got, count - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got == count) return true;
  const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // Starts over, so that all the bytes come from one source.
  got = 0;
  while (got < count) {
    const ssize_t n = read(fd, bytes + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    // A read of 0 is the end of the file and would otherwise loop for ever.
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  return got == count;
}

// write may take only part of the data, so each pass goes on from `done`.
bool writeAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// TMPDIR when it names a directory by an absolute path, as mktemp reads it.
std::string temporaryRoot() {
  const char* root = std::getenv("TMPDIR");
  if (root != nullptr && root[0] == '/') {
    struct stat status;
    if (stat(root, &status) == 0 && S_ISDIR(status.st_mode)) return root;
  }
  return "/tmp";
}

}  // namespace

std::string authorityEntry(const unsigned char* bytes, std::size_t count) {
  std::string entry;
  // The family is a two-byte number in the same byte order, so appendLength serves although it is
  // no length.
  appendLength(entry, kFamilyWild);
  appendField(entry, "", 0);  // address
  appendField(entry, "", 0);  // display number
  appendField(entry, ServerCookie::kProtocol, std::strlen(ServerCookie::kProtocol));
  appendField(entry, reinterpret_cast<const char*>(bytes), count);
  return entry;
}

bool ServerCookie::create(std::string& error) {
  // A second create first clears away the directory and file of the one before.
  remove();
  if (!randomBytes(bytes_.data(), bytes_.size())) {
    error = std::string("no random bytes for its cookie: ") + std::strerror(errno);
    return false;
  }
  installExitCleanup();
  const std::string root = temporaryRoot();
  std::string pattern = root + "/quadrivue-render-X.XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int reason = 0;
  {
    // Making the directory and registering it belong together: an exit signal between the two
    // would leave a directory that no cleanup knows of.
    CleanupSignalsHeld held;
    // mkdtemp makes it 0700.
    if (mkdtemp(name.data()) != nullptr) {
      directory_ = name.data();
      directorySlot_ = removeDirectoryOnExit(directory_.c_str());
      path_ = directory_ + "/Xauthority";
      fileSlot_ = removeOnExit(path_.c_str());
    } else {
      reason = errno;
    }
  }
  if (directory_.empty()) {
    error = "cannot make its cookie's directory in " + root + ": " + std::strerror(reason);
    return false;
  }
  // O_EXCL and O_NOFOLLOW make an existing file or link of this name an error instead of writing
  // through it.
  const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  bool written = fd >= 0 && writeAll(fd, authorityEntry(bytes_.data(), bytes_.size()));
  reason = errno;
  // errno is saved above because close can overwrite it. A failed close counts only if the writing
  // had worked, so the first reason is the one reported.
  if (fd >= 0 && close(fd) != 0 && written) {
    written = false;
    reason = errno;
  }
  if (!written) {
    remove();
    error = "cannot write its cookie in " + root + ": " + std::strerror(reason);
    return false;
  }
  return true;
}

void ServerCookie::sendOnOwnConnections() const {
  // Xlib copies both.
  std::vector<char> protocol(kProtocol, kProtocol + std::strlen(kProtocol));
  // XSetAuthorization takes pointers to non-const char, hence the local copies.
  std::vector<char> data(bytes_.begin(), bytes_.end());
  XSetAuthorization(protocol.data(), static_cast<int>(protocol.size()), data.data(),
                    static_cast<int>(data.size()));
}

void ServerCookie::remove() {
  if (directory_.empty()) return;
  CleanupSignalsHeld held;
  // The file goes first, since rmdir removes only an empty directory. The exit slots are released
  // before the strings whose pointers they were given are cleared.
  unlink(path_.c_str());
  rmdir(directory_.c_str());
  keepOnExit(fileSlot_);
  keepOnExit(directorySlot_);
  fileSlot_ = -1;
  directorySlot_ = -1;
  path_.clear();
  directory_.clear();
}
