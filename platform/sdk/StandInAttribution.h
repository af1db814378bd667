#pragma once
// Stand-in for the install-attribution SDK: it sends nothing anywhere. Its calls go to the trace
// ("attribution"); a click comes back after linkLatency (AttributionSdk.json) at frame step 1 as the
// store link of its app id, handed to the receiver unless it is gone, or never (linkFails).
#include "platform/sdk/AttributionSdk.h"

namespace platform {

class SdkQueue;
class SdkSettings;

class StandInAttribution final : public AttributionSdk {
 public:
  StandInAttribution(SdkQueue& queue, SdkSettings& settings);

  void RecordCrossPromoteImpression(const std::string& appId, const std::string& campaign,
                                    const AttributionParameters& parameters) override;
  void AttributeAndOpenStore(const std::string& appId, const std::string& campaign,
                             const AttributionParameters& parameters, Behaviour& receiver) override;

 private:
  SdkQueue& queue_;
  SdkSettings& settings_;
};

}  // namespace platform
