/*
 * Reads, creates and replaces files through POSIX calls, reporting failure by return value with
 * the reason in a string or the log. WriteAtomically fills a temporary file beside the target,
 * flushes and closes it, renames it over the target and then flushes the folder; that order is
 * what keeps a half-written file from appearing under the real name.
 */
#include "platform/system/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/RegularFile.h"

namespace platform {
namespace {

std::string Reason() { return std::strerror(errno); }

std::string ParentOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

std::optional<std::string> Files::Read(const std::string& path, std::string* error, std::size_t maxBytes) {
  std::string reason;
  auto text = ReadRegularFile(path, maxBytes, reason);
  if (!text && error) *error = reason;
  return text;
}

bool Files::Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool Files::CreateDirectories(const std::string& path, unsigned mode, std::string* error) {
  if (path.empty()) {
    if (error) *error = "empty path";
    return false;
  }
  // The search starts one past pos, so a leading slash never yields an empty part: "/a/b" makes
  // "/a", then "/a/b", where find returns npos and the loop ends.
  std::size_t pos = 0;
  for (;;) {
    pos = path.find('/', pos + 1);
    std::string part = path.substr(0, pos);
    if (!part.empty() && ::mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) {
      if (error) *error = part + ": " + Reason();
      return false;
    }
    if (pos == std::string::npos) break;
  }
  // EEXIST was accepted above even where a plain file has the name, so this check decides whether
  // path really is a folder.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    if (error) *error = path + " is not a folder";
    return false;
  }
  return true;
}

bool Files::WriteAtomically(const std::string& path, std::string_view bytes) {
  std::string temp = path + ".tmpXXXXXX";
  // mkstemp writes the chosen name over the X's, so it needs a mutable, null-terminated buffer.
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) {
    Log::Error("Files: cannot write " + path + ": " + Reason());
    return false;
  }
  auto fail = [&](const char* what) {
    // Logged before close and unlink, since either may overwrite errno.
    Log::Error("Files: cannot write " + path + " (" + what + "): " + Reason());
    ::close(fd);
    ::unlink(name.data());
    return false;
  };
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail("write");
    done += static_cast<std::size_t>(n);
  }
  // The data must be on disk before the rename makes it visible under the real name.
  if (::fsync(fd) != 0) return fail("fsync");
  if (::close(fd) != 0) {
    // Does not go through fail, which would close the descriptor a second time.
    Log::Error("Files: cannot write " + path + " (close): " + Reason());
    ::unlink(name.data());
    return false;
  }
  if (::rename(name.data(), path.c_str()) != 0) {
    Log::Error("Files: cannot replace " + path + ": " + Reason());
    ::unlink(name.data());
    return false;
  }
  // And the rename itself must reach the disk.
  int dir = ::open(ParentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // By now the new content is in place, so a folder that cannot be opened does not turn the result
  // into a failure.
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace platform
