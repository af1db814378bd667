#pragma once
// A stand-in for the install-attribution SDK: it sends nothing anywhere. It traces what a real SDK
// would have been given ("attribution" lines) and answers a click after linkLatency unscaled
// seconds with the store link of the app id, delivered at frame step 1, or never (linkFails).
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Ref.h"
#include "platform/sdk/AttributionSdk.h"
#include "platform/sdk/AttributionSettings.h"

namespace platform {

class AttributionStandIn final : public EngineSystem, public AttributionSdk {
 public:
  /// none: the "AttributionSdk" settings resource, read at the first call.
  explicit AttributionStandIn(std::optional<AttributionSettings> settings = std::nullopt);
  ~AttributionStandIn() override;
  AttributionStandIn(const AttributionStandIn&) = delete;
  AttributionStandIn& operator=(const AttributionStandIn&) = delete;

  void RecordCrossPromoteImpression(const std::string& appId, const std::string& campaign,
                                    const AttributionParameters& parameters) override;
  void AttributeAndOpenStore(const std::string& appId, const std::string& campaign,
                             const AttributionParameters& parameters, Behaviour& receiver) override;

  /// Clicks whose link has not come yet.
  std::size_t pending() const { return clicks_.size(); }
  const AttributionSettings& settings();

  void ReadInput() override;

 private:
  struct Click {
    std::string appId;
    double due;
    Ref<Behaviour> receiver;
  };
  std::optional<AttributionSettings> settings_;
  std::vector<Click> clicks_;
};

}  // namespace platform
