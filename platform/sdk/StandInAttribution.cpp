/*
 * Traces impressions and clicks, and answers a click with a store link after a delay. The link is
 * built at the time of the click, then waits in the queue together with a Ref to the receiver,
 * which is looked up again only when the delay is over.
 */
#include "platform/sdk/StandInAttribution.h"

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/sdk/SdkQueue.h"
#include "platform/sdk/SdkSettings.h"
#include "platform/system/Trace.h"

namespace platform {
namespace {

std::vector<TraceField> Fields(const char* call, const std::string& appId, const std::string& campaign,
                               const AttributionParameters& parameters) {
  std::vector<TraceField> fields{{"call", call}, {"app", appId}, {"campaign", campaign}};
  // The prefix keeps a parameter named "app" or "campaign" apart from the fields of those names.
  for (const auto& [key, value] : parameters) fields.push_back({"param." + key, value});
  return fields;
}

}  // namespace

StandInAttribution::StandInAttribution(SdkQueue& queue, SdkSettings& settings) : queue_(queue), settings_(settings) {}

void StandInAttribution::RecordCrossPromoteImpression(const std::string& appId, const std::string& campaign,
                                                      const AttributionParameters& parameters) {
  Trace::Emit("attribution", Fields("impression", appId, campaign, parameters));
}

void StandInAttribution::AttributeAndOpenStore(const std::string& appId, const std::string& campaign,
                                               const AttributionParameters& parameters, Behaviour& receiver) {
  Trace::Emit("attribution", Fields("click", appId, campaign, parameters));
  const AttributionSettings& s = settings_.attribution();
  std::string link = s.storeLink;
  // The configured link must contain "{id}", which is the 4 characters replaced; only the first
  // one is filled in. With app id 42, "store/{id}/page" becomes "store/42/page".
  link.replace(link.find("{id}"), 4, appId);
  // The task owns copies of the app id, link and failure flag, since the caller's strings may be
  // gone by then and later changes to the settings should not affect a click already made.
  queue_.Post(s.linkLatency, "the attribution's store link",
              [appId, fails = s.linkFails, link = std::move(link), to = Ref<Behaviour>(receiver)] {
                // Comes before the receiver is looked up, so the failure is traced even if the
                // receiver is gone. The receiver itself hears nothing of it.
                if (fails) {
                  Log::Info("Attribution (stand-in): no store link for " + appId + " (linkFails)");
                  Trace::Emit("attribution", {{"call", "link"}, {"app", appId}, {"error", "linkFails"}});
                  return;
                }
                Behaviour* receiver = to.get();
                if (!receiver) return;  // the panel or button that asked is gone: nobody to open it for
                Trace::Emit("attribution", {{"call", "link"}, {"app", appId}, {"link", link}});
                receiver->CallMethod(LinkReceiver, link);
              });
}

}  // namespace platform
