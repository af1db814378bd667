/*
 * Makes the remote-settings types known to the reflection system in one call, RegisterRemoteTypes,
 * which registers the ZEL_SDK records and client first and then the game-side behaviours that use
 * them.
 */
#include "services/remote/RemoteTypes.h"

#include "platform/core/Reflect.h"
#include "platform/scene/Resources.h"
#include "services/remote/NewGame.h"
#include "services/remote/SetNativeAd.h"
#include "services/remote/ZEL_Ads.h"
#include "services/remote/ZEL_SDK/ZEL_Data.h"
#include "services/remote/ZEL_SDK/ZEL_Settings.h"
#include "services/remote/ZEL_SDK/ZEL_Settings_Data.h"

namespace ZEL_SDK {

void RegisterZelTypes() {
  DOORSTEP_REGISTER(RemoteSettings_ZEL);
  DOORSTEP_REGISTER(CreativeGroup);
  DOORSTEP_REGISTER(AppData_Struct);
  DOORSTEP_REGISTER(AppsList);
  DOORSTEP_REGISTER(ZEL_Data);
  DOORSTEP_REGISTER(ZEL_Settings_Data);
  // ZEL_Settings::OnEnable loads its settings under this same constant, so the declared name and
  // the loaded one cannot drift apart.
  platform::Resources::Declare<ZEL_Settings_Data>(ZEL_Settings::SettingsResource);
  DOORSTEP_REGISTER(ZEL_Settings);
}

}  // namespace ZEL_SDK

void RegisterRemoteTypes() {
  ZEL_SDK::RegisterZelTypes();
  DOORSTEP_REGISTER(ZEL_Ads);
  DOORSTEP_REGISTER(SetNativeAd);
  DOORSTEP_REGISTER(NewGame);
}
