#include "platform/system/Trace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace platform {
namespace {

struct TraceState {
  std::mutex mutex;
  std::FILE* file = nullptr;
  int listener = 0;
};

TraceState& State() {
  static TraceState state;
  return state;
}

std::string_view LevelName(LogLevel level) {
  switch (level) {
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
  if (!s.file) return;
  std::fwrite(line.data(), 1, line.size(), s.file);
  // Flushed per line so that a run that dies still leaves its trace up to that point.
  std::fflush(s.file);
}

}  // namespace

bool Trace::Open(const std::string& path) {
  Close();
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) {
    Log::Error("Trace: cannot write " + path + ": " + std::strerror(errno));
    return false;
  }
  {
    std::lock_guard lock(State().mutex);
    State().file = f;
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
  if (s.file) {
    std::fclose(s.file);
    s.file = nullptr;
  }
}

bool Trace::IsOpen() {
  std::lock_guard lock(State().mutex);
  return State().file != nullptr;
}

void Trace::Emit(std::string_view event, std::initializer_list<TraceField> fields) {
  if (IsOpen()) Write(event, fields);
}

void Trace::Emit(std::string_view event, const std::vector<TraceField>& fields) {
  if (IsOpen()) Write(event, fields);
}

}  // namespace platform
