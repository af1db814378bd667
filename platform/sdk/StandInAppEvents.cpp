/*
 * Writes the app-events calls to the trace and runs the start-up through the queue. Init gathers
 * callbacks in waiting_, and starting_ keeps it to one queued start-up at a time. The callbacks
 * run on failure as well and are not told the outcome, so a caller has to ask IsInitialized.
 */
#include "platform/sdk/StandInAppEvents.h"

#include "platform/sdk/SdkQueue.h"
#include "platform/sdk/SdkSettings.h"
#include "platform/system/Trace.h"

namespace platform {

StandInAppEvents::StandInAppEvents(SdkQueue& queue, SdkSettings& settings) : queue_(queue), settings_(settings) {}

void StandInAppEvents::Init(std::function<void()> onInitComplete) {
  Trace::Emit("analytics", {{"service", "app-events"}, {"call", "init"}});
  waiting_.push_back(std::move(onInitComplete));
  if (starting_) return;
  starting_ = true;
  const AnalyticsSdkSettings& s = settings_.analytics();
  // Read when the start-up begins; a setting changed during the latency does not alter its result.
  const bool fails = s.appEventsInitFails;
  // The queued task captures this, so the object must still exist when the task runs.
  queue_.Post(s.appEventsInitLatency, "the app-events start-up", [this, fails] {
    starting_ = false;
    // Once true it stays true, even if a later start-up fails.
    initialized_ = initialized_ || !fails;
    Trace::Emit("analytics", {{"service", "app-events"}, {"raised", "initComplete"}, {"initialized", initialized_}});
    std::vector<std::function<void()>> callbacks;
    // The list is emptied and starting_ cleared before the callbacks run, so one that calls Init
    // again begins a new start-up without growing the vector being walked.
    callbacks.swap(waiting_);
    for (auto& callback : callbacks) callback();
  });
}

void StandInAppEvents::ActivateApp() { Trace::Emit("analytics", {{"service", "app-events"}, {"call", "activate"}}); }

void StandInAppEvents::LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                                   const AppEventParameters& parameters) {
  std::vector<TraceField> fields{{"service", "app-events"}, {"call", "logAppEvent"}, {"name", name}};
  // A sum of 0 is still traced; only an absent one is left out.
  if (valueToSum) fields.push_back({"valueToSum", *valueToSum});
  for (const auto& [key, value] : parameters) {
    if (const int* i = std::get_if<int>(&value))
      fields.push_back({"param." + key, *i});
    else
      fields.push_back({"param." + key, std::get<std::string>(value)});
  }
  Trace::Emit("analytics", fields);
}

}  // namespace platform
