#include "services/ads/AdsTypes.h"

#include "services/ads/AdsManager.h"
#include "services/ads/ConscentPopup.h"
#include "platform/core/Reflect.h"

void RegisterAdsTypes() {
  DOORSTEP_REGISTER(AdsManager);
  DOORSTEP_REGISTER(ConscentPopup);
}
