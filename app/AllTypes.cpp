/*
 * Calls one registration function per module, the platform's first and then those of the game and
 * service libraries. It keeps no state and passes on no result. GameApp::Run calls it before
 * SetUpPlatform, because setting overrides are parsed against the records declared here.
 */
#include "app/AllTypes.h"

#include "game/flow/FlowTypes.h"
#include "game/interaction/InteractionTypes.h"
#include "game/player/PlayerTypes.h"
#include "game/ui/GameUiTypes.h"
#include "game/watchers/WatcherTypes.h"
#include "services/ads/AdsTypes.h"
#include "services/analytics/AnalyticsTypes.h"
#include "services/engagement/EngagementTypes.h"
#include "services/remote/RemoteTypes.h"
#include "platform/anim/AnimTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/camera/CameraTypes.h"
#include "platform/input/InputTypes.h"
#include "platform/net/NetTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/SceneTypes.h"
#include "platform/sdk/SdkTypes.h"
#include "platform/ui/UiTypes.h"

namespace app {

void RegisterAllTypes() {
  platform::RegisterAnimTypes();
  platform::RegisterAudioTypes();
  platform::RegisterCameraTypes();
  platform::RegisterInputTypes();
  platform::RegisterNetTypes();
  platform::RegisterPhysicsTypes();
  platform::RegisterRenderTypes();
  platform::RegisterSceneTypes();
  platform::RegisterSdkTypes();
  platform::RegisterUiTypes();
  // Nothing here discovers types by itself: a new library needs both its include above and its
  // call in this list.
  RegisterFlowTypes();
  RegisterPlayerTypes();
  RegisterGameUiTypes();
  RegisterWatcherTypes();
  RegisterInteractionTypes();
  RegisterAdsTypes();
  RegisterAnalyticsTypes();
  RegisterRemoteTypes();
  RegisterEngagementTypes();
}

}  // namespace app
