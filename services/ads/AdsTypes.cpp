/*
 * Enters the ad controller, its facade, the video button and the consent popup into the type
 * registry for lookup by name.
 */
#include "services/ads/AdsTypes.h"

#include "platform/core/Reflect.h"
#include "services/ads/AdsManager.h"
#include "services/ads/ConscentPopup.h"
#include "services/ads/GoogleMobileAdsMediationScript.h"
#include "services/ads/VideoAdsButton.h"

void RegisterAdsTypes() {
  DOORSTEP_REGISTER(GoogleMobileAdsMediationScript);
  DOORSTEP_REGISTER(AdsManager);
  DOORSTEP_REGISTER(VideoAdsButton);
  DOORSTEP_REGISTER(ConscentPopup);
}
