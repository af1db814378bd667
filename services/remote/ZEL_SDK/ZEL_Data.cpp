/*
 * Binds the JSON keys of the remote-settings records to their members. The same bindings serve the
 * downloaded files, each mapped into its own record, and the cache file, which nests three of them
 * in ZEL_Data. A key changed here therefore changes both what is accepted from the server and what
 * the cache contains.
 */
#include "services/remote/ZEL_SDK/ZEL_Data.h"

#include "platform/core/Reflect.h"

namespace ZEL_SDK {

DOORSTEP_RECORD(RemoteSettings_ZEL) {
  r.Field("unityAdsIOS", &RemoteSettings_ZEL::unityAdsIOS)
      .Field("unityAdsGP", &RemoteSettings_ZEL::unityAdsGP)
      .Field("admobIOSAppID", &RemoteSettings_ZEL::admobIOSAppID)
      .Field("admobIOSInterstitial", &RemoteSettings_ZEL::admobIOSInterstitial)
      .Field("admobIOSRewarded", &RemoteSettings_ZEL::admobIOSRewarded)
      .Field("admobIOSBanner", &RemoteSettings_ZEL::admobIOSBanner)
      .Field("admobIOSNative", &RemoteSettings_ZEL::admobIOSNative)
      .Field("admobGPAppID", &RemoteSettings_ZEL::admobGPAppID)
      .Field("admobGPInterstitial", &RemoteSettings_ZEL::admobGPInterstitial)
      .Field("admobGPRewarded", &RemoteSettings_ZEL::admobGPRewarded)
      .Field("admobGPBanner", &RemoteSettings_ZEL::admobGPBanner)
      .Field("admobGPNative", &RemoteSettings_ZEL::admobGPNative)
      .Field("creativeGroup", &RemoteSettings_ZEL::creativeGroup);
}

// Both platforms' names travel in one file; ZEL_Settings picks one list when it is used.
DOORSTEP_RECORD(CreativeGroup) {
  r.Field("appNames_GP", &CreativeGroup::appNames_GP).Field("appNames_IOS", &CreativeGroup::appNames_IOS);
}

DOORSTEP_RECORD(AppData_Struct) {
  r.Field("name", &AppData_Struct::name)
      .Field("playStoreLink", &AppData_Struct::playStoreLink)
      .Field("appStoreLink", &AppData_Struct::appStoreLink)
      .Field("imageUrls", &AppData_Struct::imageUrls);
}

// The list sits under a key because a remote file has to be a JSON object, not a bare array.
DOORSTEP_RECORD(AppsList) { r.Field("gameList", &AppsList::gameList); }

// The key creativeGroup means a record here, but inside remoteSettings_ZEL it is the text that
// names the group's file.
DOORSTEP_RECORD(ZEL_Data) {
  r.Field("remoteSettings_ZEL", &ZEL_Data::remoteSettings_ZEL)
      .Field("appsList", &ZEL_Data::appsList)
      .Field("creativeGroup", &ZEL_Data::creativeGroup);
}

}  // namespace ZEL_SDK
