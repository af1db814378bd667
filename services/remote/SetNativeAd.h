#pragma once
// The promotion panel: shows one of the maker's other games (icon and name) as soon as the
// client's icon cache has one, reports the showing, and opens its store page on a click.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

namespace platform {
class Image;
class Text;
class Transform;
}  // namespace platform
class ZEL_Ads;

class SetNativeAd : public platform::Behaviour {
 public:
  static constexpr float pixelsPerUnit = 100.0f;

  /// The screen that holds the panel ("af_sub1" of the attribution).
  std::string screenName;
  /// The panel's content, its button included: hidden until an icon is shown.
  platform::Ref<platform::Transform> adHolder;
  platform::Ref<platform::Image> productIcon;
  platform::Ref<platform::Text> productName;

  void OnEnable() override;
  /// The panel's button: opens the shown game's store page through the attribution SDK.
  void OpenLink();
  /// From the attribution SDK: the link to open.
  void onOpenStoreLinkGenerated(std::string link);

  const std::string& shownLink() const { return productLink; }

 private:
  platform::Routine IsAdAvailable();

  platform::Ref<ZEL_Ads> zel_Ads;
  std::string productLink;
};
