#include "services/ads/AdsManager.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/system/Trace.h"
#include "services/remote/ZEL_Ads.h"

using namespace platform;

DOORSTEP_TYPE(AdsManager) {
  r.Field("zEL_Ads", &AdsManager::zEL_Ads).Required().Method("RequestBanner", &AdsManager::RequestBanner);
}

void AdsManager::Awake() {
  AdsM = this;
  // Placed under the client manager it lives as long as that does; on its own it keeps itself.
  if (!gameObject().parent()) gameObject().engine().DontDestroyOnLoad(gameObject());
}

void AdsManager::OnDestroy() {
  if (AdsM.get() == this) AdsM = nullptr;
}

void AdsManager::RequestBanner() {
  Log::Info("AdsManager: banner requested");
  Trace::Emit("ad", {{"request", "banner"}});
}
