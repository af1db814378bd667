#pragma once
// The stand-ins' settings, each file read and checked the first time a stand-in needs it.
#include <optional>

#include "platform/sdk/AdSdkSettings.h"
#include "platform/sdk/AnalyticsSdkSettings.h"
#include "platform/sdk/AttributionSettings.h"

namespace platform {

class SdkSettings {
 public:
  const AnalyticsSdkSettings& analytics() {
    if (!analytics_) analytics_ = AnalyticsSdkSettings::Load();
    return *analytics_;
  }
  const AdSdkSettings& ads() {
    if (!ads_) ads_ = AdSdkSettings::Load();
    return *ads_;
  }
  const AttributionSettings& attribution() {
    if (!attribution_) attribution_ = AttributionSettings::Load();
    return *attribution_;
  }

 private:
  std::optional<AnalyticsSdkSettings> analytics_;
  std::optional<AdSdkSettings> ads_;
  std::optional<AttributionSettings> attribution_;
};

}  // namespace platform
