/*
 * Samples the watched objects at the end of a frame and emits a trace event for each one found.
 * names_ and seen_ share their indexes, so ReportNeverSeen can tell which names never matched; it
 * has to run before the engine that owns this system goes.
 */
#include "app/WatchSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/system/Trace.h"
#include "platform/core/Printable.h"
#include "platform/system/TraceValue.h"

namespace app {

// seen_ takes its size from the member names_, initialised before it, because the parameter has
// been moved from.
WatchSystem::WatchSystem(platform::Engine& engine, std::vector<std::string> names)
    : engine_(engine), names_(std::move(names)), seen_(names_.size(), false) {}

void WatchSystem::EndOfFrame() {
  const double now = platform::Time::timeAsDouble();
  // The small tolerance keeps rounding in the clock from delaying a due sample by a frame.
  if (now + 1e-6 < next_) return;
  // Stepping from the due time keeps the beat: a sample at 0.26 is followed by 0.50, not 0.51.
  next_ += Interval;
  if (next_ <= now) next_ = now + Interval;  // after a pause or a long frame, do not catch up
  for (std::size_t i = 0; i < names_.size(); ++i) {
    const std::string& name = names_[i];
    platform::GameObject* object = engine_.Find(name);
    if (!object) continue;  // switched off or not yet there
    seen_[i] = true;
    const platform::Transform& t = object->transform();
    const platform::Vector3 p = t.position();
    platform::Trace::Emit("position", {{"name", name},
                                       {"x", static_cast<double>(p.x)},
                                       {"y", static_cast<double>(p.y)},
                                       {"z", static_cast<double>(p.z)},
                                       {"yaw", static_cast<double>(t.eulerAngles().y)}});
  }
}

void WatchSystem::ReportNeverSeen() const {
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (!seen_[i])
      platform::Log::Warning("--watch " + platform::Printable(names_[i]) +
                             ": no active object of that name in the run");
}

}  // namespace app
