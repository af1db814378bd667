/*
 * Answers attribution calls locally. Impressions are logged and traced at once, while a click is
 * also queued in clicks_ with its due time and a Ref to its receiver. ReadInput takes the due
 * clicks out of that queue and calls each receiver with a finished link. The settings are loaded
 * on first need unless the constructor was given some.
 */
#include "platform/sdk/AttributionStandIn.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/system/Trace.h"

namespace platform {
namespace {

std::vector<TraceField> Fields(const char* call, const std::string& appId, const std::string& campaign,
                               const AttributionParameters& parameters) {
  std::vector<TraceField> fields{{"call", call}, {"app", appId}, {"campaign", campaign}};
  // The "param." prefix keeps a parameter called "app" distinct from the app field; the map yields
  // parameters in key order.
  for (const auto& [key, value] : parameters) fields.push_back({"param." + key, value});
  return fields;
}

}  // namespace

AttributionStandIn::AttributionStandIn(std::optional<AttributionSettings> settings) : settings_(std::move(settings)) {
  SetActive(this);
}

AttributionStandIn::~AttributionStandIn() {
  // Clears the registration only if it is still this object's, so a later instance that became
  // active stays so.
  if (Active() == this) SetActive(nullptr);
}

const AttributionSettings& AttributionStandIn::settings() {
  if (!settings_) settings_ = AttributionSettings::Load();
  return *settings_;
}

void AttributionStandIn::RecordCrossPromoteImpression(const std::string& appId, const std::string& campaign,
                                                      const AttributionParameters& parameters) {
  Log::Info("Attribution (stand-in): impression of " + appId + ", campaign " + campaign);
  Trace::Emit("attribution", Fields("impression", appId, campaign, parameters));
}

void AttributionStandIn::AttributeAndOpenStore(const std::string& appId, const std::string& campaign,
                                               const AttributionParameters& parameters, Behaviour& receiver) {
  Log::Info("Attribution (stand-in): click on " + appId + ", campaign " + campaign);
  Trace::Emit("attribution", Fields("click", appId, campaign, parameters));
  // The latency is fixed at the click, whereas linkFails is looked at on delivery.
  clicks_.push_back(Click{appId, Time::unscaledTime() + settings().linkLatency, Ref<Behaviour>(receiver)});
}

void AttributionStandIn::ReadInput() {
  if (clicks_.empty()) return;
  const double now = Time::unscaledTime();
  // Due clicks leave clicks_ before any receiver runs: a receiver may click again, and that
  // push_back would invalidate the iterator. Its new click waits for the next ReadInput, even at
  // latency 0.
  std::vector<Click> due;
  for (auto it = clicks_.begin(); it != clicks_.end();) {
    if (it->due <= now + 1e-6) {
      due.push_back(std::move(*it));
      it = clicks_.erase(it);
    } else {
      ++it;
    }
  }
  for (Click& click : due) {
    if (settings().linkFails) {
      Log::Info("Attribution (stand-in): no store link for " + click.appId + " (linkFails)");
      Trace::Emit("attribution", {{"call", "link"}, {"app", click.appId}, {"error", "linkFails"}});
      continue;
    }
    Behaviour* receiver = click.receiver.get();
    if (!receiver) continue;  // the panel or button that asked is gone: nobody to open it for
    std::string link = settings().storeLink;
    // Swaps the first four-character "{id}" for the app id: "?id={id}&hl=en" with app "abc" gives
    // "?id=abc&hl=en". The template must contain "{id}", since replace throws on npos.
    link.replace(link.find("{id}"), 4, click.appId);
    Trace::Emit("attribution", {{"call", "link"}, {"app", click.appId}, {"link", link}});
    receiver->CallMethod(LinkReceiver, link);
  }
}

}  // namespace platform
