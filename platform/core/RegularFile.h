#pragma once
// Reads a whole regular file with a size cap. A FIFO, a device or a folder is refused without
// reading, so a wrong path can neither block the game nor stream into memory for ever.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

namespace platform {

/// The reason in `reason` when the path is not a regular file of at most maxBytes.
inline bool IsReadableRegularFile(const struct stat& st, std::size_t maxBytes, std::string& reason) {
  if (S_ISDIR(st.st_mode)) {
    reason = "it is a folder";
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    reason = "not a regular file";
    return false;
  }
  if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
    reason = "larger than " + std::to_string(maxBytes) + " bytes";
    return false;
  }
  return true;
}

/// opened (when given) tells a file that could not be opened at all from one refused after.
inline std::optional<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes, std::string& reason,
                                                  bool* opened = nullptr) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (opened) *opened = fd >= 0;
  if (fd < 0) {
    reason = std::strerror(errno);
    return std::nullopt;
  }
  auto fail = [&](std::string why) -> std::optional<std::string> {
    reason = std::move(why);
    ::close(fd);
    return std::nullopt;
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) return fail(std::strerror(errno));
  std::string why;
  if (!IsReadableRegularFile(st, maxBytes, why)) return fail(why);
  std::string out;
  out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(std::strerror(errno));
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
    // The file may grow while it is read.
    if (out.size() > maxBytes) return fail("larger than " + std::to_string(maxBytes) + " bytes");
  }
  ::close(fd);
  return out;
}

}  // namespace platform
