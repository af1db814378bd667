#include "platform/system/Trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/core/Log.h"
#include "platform/core/Printable.h"
#include "platform/core/Time.h"

namespace platform {
namespace {

struct TraceState {
  std::mutex mutex;
  int fd = -1;
  std::string path;
  off_t whole = 0;    // bytes of complete lines written so far
  std::string error;  // the first write that failed
  int listener = 0;
};

TraceState& State() {
  static TraceState state;
  return state;
}

std::string_view LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    default: return "info";
  }
}

// Game time to the microsecond: the sums of float frame times carry noise below that.
std::string TimeText(double seconds) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.6f", seconds);
  std::string text = buf;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text == "-0" ? "0" : text;
}

std::string CannotWrite(const std::string& path, int error) {
  return "Trace: cannot write " + Printable(path) + ": " + std::strerror(error);
}

// Unbuffered, one write per line: a run that dies still leaves its trace up to that point, a
// failure is seen at the line it hits, and no half line waits in a buffer to be written later.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

template <class Fields>
void Write(std::string_view event, const Fields& fields) {
  TraceState& s = State();
  // Built with append: GCC 12 warns falsely (-Wrestrict) on long operator+ chains in release builds.
  std::string line;
  line.reserve(128);
  line.append("{\"frame\":").append(std::to_string(Time::frameCount()));
  line.append(",\"time\":").append(TimeText(Time::timeAsDouble()));
  line.append(",\"event\":").append(JsonQuote(event));
  for (const TraceField& f : fields) line.append(",").append(JsonQuote(f.key)).append(":").append(f.value.ToJson());
  line += "}\n";
  std::lock_guard lock(s.mutex);
  if (s.fd < 0) return;
  if (WriteAll(s.fd, line)) {
    s.whole += static_cast<off_t>(line.size());
    return;
  }
  // No log line here: the log writes into this trace. The runner reports the error at its end.
  s.error = CannotWrite(s.path, errno);
  // A trace that readers parse line by line ends at its last whole line.
  if (::ftruncate(s.fd, s.whole) != 0) {
    // A device such as /dev/full cannot be cut; nothing of a line stays there either.
  }
  ::close(s.fd);
  s.fd = -1;
}

}  // namespace

bool Trace::Open(const std::string& path) {
  Close();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    Log::Error(CannotWrite(path, errno));
    return false;
  }
  {
    std::lock_guard lock(State().mutex);
    State().fd = fd;
    State().path = path;
    State().whole = 0;
    State().error.clear();
  }
  State().listener = Log::AddListener([](LogLevel level, std::string_view text) {
    Write("log", std::initializer_list<TraceField>{{"level", LevelName(level)}, {"text", text}});
  });
  return true;
}

void Trace::Close() {
  TraceState& s = State();
  if (s.listener) {
    Log::RemoveListener(s.listener);
    s.listener = 0;
  }
  std::lock_guard lock(s.mutex);
  if (s.fd >= 0) {
    if (::close(s.fd) != 0 && s.error.empty()) s.error = CannotWrite(s.path, errno);
    s.fd = -1;
  }
}

bool Trace::IsOpen() {
  std::lock_guard lock(State().mutex);
  return State().fd >= 0;
}

std::string Trace::WriteError() {
  std::lock_guard lock(State().mutex);
  return State().error;
}

void Trace::Emit(std::string_view event, std::initializer_list<TraceField> fields) {
  if (IsOpen()) Write(event, fields);
}

void Trace::Emit(std::string_view event, const std::vector<TraceField>& fields) {
  if (IsOpen()) Write(event, fields);
}

}  // namespace platform
