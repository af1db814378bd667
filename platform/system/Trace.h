#pragma once
// The run's trace file (--trace): one JSON object per line with the frame, the game time and the event.
//
//   Trace::Emit("state", {{"old", "InitState"}, {"new", "Start"}});
//   -> {"frame":12,"time":0.2,"event":"state","old":"InitState","new":"Start"}
//
// Every log line is written as {"event":"log","level":...,"text":...} while the trace is open.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/system/TraceValue.h"

namespace platform {

struct TraceField {
  std::string key;
  TraceValue value;
};

class Trace {
 public:
  /// Opens (truncating) the trace file; logs the reason and returns false when it cannot.
  static bool Open(const std::string& path);
  /// Closes; Emit does nothing afterwards.
  static void Close();
  /// False once a write has failed: the trace is closed then, cut back to its last whole line.
  static bool IsOpen();
  /// Why the last trace stopped before it was closed ("Trace: cannot write PATH: reason"), or
  /// empty when every line was written. Kept until the next Open.
  static std::string WriteError();
  /// Writes one line of the given kind; cheap no-op when no trace is open. Thread-safe.
  static void Emit(std::string_view event, std::initializer_list<TraceField> fields = {});
  static void Emit(std::string_view event, const std::vector<TraceField>& fields);
};

}  // namespace platform
