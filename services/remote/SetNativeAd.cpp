/*
 * Fills a promotion panel from the client's icon cache. Enabling the panel hides its content and
 * starts a coroutine that asks for an icon once per frame; the first one found is drawn, its link
 * kept in productLink, and the showing reported to analytics and attribution. A click sends that
 * link to the attribution SDK, whose answer comes back to onOpenStoreLinkGenerated, and starts the
 * coroutine again for the next icon.
 */
#include "services/remote/SetNativeAd.h"

#include <algorithm>

#include "game/flow/GameId.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/sdk/AttributionSdk.h"
#include "platform/sdk/Sdks.h"
#include "platform/system/Application.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/ads/AdsManager.h"
#include "services/analytics/InitFireBase.h"
#include "services/remote/ZEL_Ads.h"
#include "services/remote/ZEL_SDK/ZEL_Settings.h"

using namespace platform;

DOORSTEP_TYPE(SetNativeAd) {
  r.Field("screenName", &SetNativeAd::screenName)
      .Field("adHolder", &SetNativeAd::adHolder)
      .Required()
      .Field("productIcon", &SetNativeAd::productIcon)
      .Required()
      .Field("productName", &SetNativeAd::productName)
      .Required()
      .Method("OpenLink", &SetNativeAd::OpenLink)
      .Method(AttributionSdk::LinkReceiver, &SetNativeAd::onOpenStoreLinkGenerated);
}

void SetNativeAd::OnEnable() {
  if (AdsManager* ads = AdsManager::AdsM.get()) zel_Ads = ads->zEL_Ads;
  // Shown only while the editor runs the game: in a built game it waits for an icon hidden.
  if (Transform* holder = adHolder.get()) holder->gameObject().SetActive(false);
  // Without a bridge no search starts and the content stays hidden until the panel is enabled
  // again.
  if (zel_Ads) StartCoroutine(IsAdAvailable());
}

Routine SetNativeAd::IsAdAvailable() {
  for (;;) {
    // Ends the wait once the panel is off screen, so it takes no icon out of the cache unseen;
    // OnEnable starts a new one.
    if (!gameObject().activeInHierarchy()) co_return;
    ZEL_Ads* bridge = zel_Ads.get();
    ZEL_SDK::ZEL_Settings* client = bridge ? bridge->ZEL_Settings_instance.get() : nullptr;
    if (client) {
      // This takes the icon out of the cache, so it is asked for only when it can be shown at
      // once.
      if (auto icon = client->GetIconGameAd()) {
        if (Image* image = productIcon.get()) image->sprite = icon->texture;  // the whole image
        if (Text* name = productName.get()) name->SetText(icon->label);
        productLink = icon->appURL;
        if (Transform* holder = adHolder.get()) holder->gameObject().SetActive(true);
        // The event carries the name as the label displays it, or the icon's own label when there
        // is no text component. Spaces become underscores: "Car Race 2" is reported as
        // "Car_Race_2".
        std::string parameter = productName ? productName->text() : icon->label;
        std::replace(parameter.begin(), parameter.end(), ' ', '_');
        InitFireBase::FireBaseEvent("Native", parameter, "Show");
        if (AttributionSdk* sdk = Sdks::attribution())
          sdk->RecordCrossPromoteImpression(GameId::ID(productLink), "Native",
                                            {{"af_sub1", screenName}, {"custom_param", "val2"}});
        co_return;
      }
    }
    co_await WaitForEndOfFrame{};
  }
}

void SetNativeAd::OpenLink() {
  // The button sits in the holder, shown only with an app; a press before that opens nothing.
  if (productLink.empty()) return;
  if (AttributionSdk* sdk = Sdks::attribution())
    sdk->AttributeAndOpenStore(GameId::ID(productLink), "Native", {{"af_sub1", screenName}, {"custom_para", "Native"}},
                               *this);
  // Moves on to the next icon after the clicked link has been handed over. With an empty cache the
  // clicked game stays on show until another icon arrives.
  StartCoroutine(IsAdAvailable());
}

void SetNativeAd::onOpenStoreLinkGenerated(std::string link) { Application::OpenURL(link); }
