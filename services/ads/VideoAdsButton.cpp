/*
 * Makes the button's two fields and two empty operations reachable by name through the type
 * registry.
 */
#include "services/ads/VideoAdsButton.h"

#include "platform/core/Reflect.h"

DOORSTEP_TYPE(VideoAdsButton) {
  r.Field("keyName", &VideoAdsButton::keyName)
      .Field("amount", &VideoAdsButton::amount)
      .Method("ShowVideoAds", &VideoAdsButton::ShowVideoAds)
      .Method("HasVideoAds", &VideoAdsButton::HasVideoAds);
}
