// ServerCookie: the private X server's own MIT-MAGIC-COOKIE-1, as xvfb-run
// gives one: 16 random bytes, in an authority file (mode 0600) in a
// directory of its own (mode 0700) under TMPDIR or /tmp, handed to the
// server with -auth. Only a client that sends these bytes is let in; the
// file is private, so another user cannot read them, and a client of the
// same user that is not told them is refused too.
//
// The file and its directory are removed by remove(), the destructor and
// the exit cleanup on every path short of SIGKILL.
#pragma once

#include <array>
#include <cstddef>
#include <string>

class ServerCookie {
 public:
  static constexpr const char* kProtocol = "MIT-MAGIC-COOKIE-1";
  static constexpr std::size_t kBytes = 16;

  ServerCookie() = default;
  ~ServerCookie() { remove(); }
  ServerCookie(const ServerCookie&) = delete;
  ServerCookie& operator=(const ServerCookie&) = delete;

  // Makes fresh bytes and writes the file; false with the reason in `error`.
  bool create(std::string& error);
  void remove();

  // Every X connection this process opens from now on sends the cookie
  // (Xlib's XSetAuthorization): the toolkit's among them, whatever
  // XAUTHORITY names, and without putting the cookie where a child would
  // inherit it.
  void sendOnOwnConnections() const;

  // The authority file, for -auth; empty before create().
  const std::string& path() const { return path_; }
  const std::array<unsigned char, kBytes>& bytes() const { return bytes_; }

 private:
  std::string directory_;
  std::string path_;
  std::array<unsigned char, kBytes> bytes_{};
  int directorySlot_ = -1;
  int fileSlot_ = -1;
};

// The authority file's one entry (Xauth's format, big-endian lengths): the
// cookie for any address and any display (FamilyWild), which is what the
// server reads with -auth and what a client looks up for its display.
std::string authorityEntry(const unsigned char* bytes, std::size_t count);
