#pragma once
// The install-attribution SDK as the game uses it: cross-promotion impressions, and clicks that
// come back as a store link to open. A real SDK replaces the stand-in behind this interface.
#include <map>
#include <string>

namespace platform {

class Behaviour;

using AttributionParameters = std::map<std::string, std::string>;

class AttributionSdk {
 public:
  /// The method a click's receiver registers: void(std::string link).
  static constexpr const char* LinkReceiver = "onOpenStoreLinkGenerated";

  virtual ~AttributionSdk() = default;

  /// Records that a promoted app was shown.
  virtual void RecordCrossPromoteImpression(const std::string& appId, const std::string& campaign,
                                            const AttributionParameters& parameters) = 0;
  /// Attributes a click on a promoted app. Later, on the main thread, calls the receiver's
  /// onOpenStoreLinkGenerated with the store link to open, unless the receiver is gone by then.
  virtual void AttributeAndOpenStore(const std::string& appId, const std::string& campaign,
                                     const AttributionParameters& parameters, Behaviour& receiver) = 0;
};

}  // namespace platform
