/*
 * Sends each log line through one spdlog logger to two sinks, stderr and the registered listeners.
 * The logger lets debug lines through and the console sink drops them, so the two outputs differ
 * only by sink level. A line is passed as an argument to "{}", so braces inside it are not read as
 * a format. The logger and its sinks live in one state object built on first use.
 */
#include "platform/core/Log.h"

#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <map>
#include <memory>
#include <mutex>

#include "platform/core/Printable.h"

namespace platform {
namespace {

class ListenerSink final : public spdlog::sinks::base_sink<std::mutex> {
 public:
  int Add(Log::Listener l) {
    std::lock_guard lock(listenersMutex_);
    // Ids start at 1 and are not reused, so an old id cannot remove a later listener. The map is
    // ordered by id, so listeners run in the order they were added.
    listeners_[++nextId_] = std::move(l);
    return nextId_;
  }
  void Remove(int id) {
    std::lock_guard lock(listenersMutex_);
    listeners_.erase(id);
  }

 protected:
  // The base sink holds its own mutex around this call, so a listener must not log: the line would
  // come back here on the same thread and wait for that mutex.
  void sink_it_(const spdlog::details::log_msg& msg) override {
    LogLevel level = msg.level >= spdlog::level::err     ? LogLevel::Error
                     : msg.level == spdlog::level::warn  ? LogLevel::Warning
                     : msg.level <= spdlog::level::debug ? LogLevel::Debug
                                                         : LogLevel::Info;
    std::string_view text(msg.payload.data(), msg.payload.size());
    // Listeners run from a copy with listenersMutex_ released, so one of them can add or remove
    // listeners without blocking on itself.
    std::map<int, Log::Listener> copy;
    {
      std::lock_guard lock(listenersMutex_);
      copy = listeners_;
    }
    for (auto& [id, l] : copy) l(level, text);
  }
  void flush_() override {}

 private:
  std::mutex listenersMutex_;
  std::map<int, Log::Listener> listeners_;
  int nextId_ = 0;
};

struct LogState {
  std::shared_ptr<ListenerSink> listeners = std::make_shared<ListenerSink>();
  std::shared_ptr<spdlog::sinks::stderr_sink_mt> console = std::make_shared<spdlog::sinks::stderr_sink_mt>();
  std::shared_ptr<spdlog::logger> logger;
  LogState() {
    console->set_pattern("[%l] %v");
    console->set_level(spdlog::level::info);  // debug lines are for the trace
    logger = std::make_shared<spdlog::logger>("doorstep", spdlog::sinks_init_list{console, listeners});
    logger->set_level(spdlog::level::debug);
    logger->flush_on(spdlog::level::warn);
  }
};

// A function-local static is built on the first call, so logging also works from the initializers
// of other static objects.
LogState& State() {
  static LogState state;
  return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return spdlog::level::debug;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
    default: return spdlog::level::info;
  }
}

}  // namespace

namespace Log {
// Lines carry paths, names and values from files and the command line: each stays one line, and
// no terminal sequence in them reaches the console.
void Write(LogLevel level, std::string_view line) { State().logger->log(ToSpd(level), "{}", Printable(line)); }
void Debug(std::string_view line) { Write(LogLevel::Debug, line); }
void Info(std::string_view line) { Write(LogLevel::Info, line); }
void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
void Error(std::string_view line) { Write(LogLevel::Error, line); }
int AddListener(Listener listener) { return State().listeners->Add(std::move(listener)); }
void RemoveListener(int id) { State().listeners->Remove(id); }
// Turning the console back on restores the info level, which keeps debug lines out of stderr.
void SetConsoleEnabled(bool enabled) { State().console->set_level(enabled ? spdlog::level::info : spdlog::level::off); }
}  // namespace Log

}  // namespace platform
