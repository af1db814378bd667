/*
 * Writes game-analytics calls to the trace and remembers that initialisation was requested;
 * progression events are traced whether or not that happened first.
 */
#include "platform/sdk/StandInGameAnalytics.h"

#include "platform/system/Trace.h"

namespace platform {
namespace {

const char* StatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start: return "start";
    case ProgressionStatus::Complete: return "complete";
    case ProgressionStatus::Fail: return "fail";
  }
  // Reached only by a value outside the enumerators listed above.
  return "unknown";
}

}  // namespace

void StandInGameAnalytics::Initialize() {
  // Records the request, not a completed start-up. A repeated call leaves the flag set and is
  // traced again.
  initializeRequested_ = true;
  Trace::Emit("analytics", {{"service", "game"}, {"call", "initialize"}});
}

void StandInGameAnalytics::NewProgressionEvent(ProgressionStatus status, const std::string& progression1,
                                               const std::string& progression2, int score) {
  Trace::Emit("analytics", {{"service", "game"},
                            {"call", "progression"},
                            {"status", StatusName(status)},
                            {"progression1", progression1},
                            {"progression2", progression2},
                            {"score", score}});
}

}  // namespace platform
