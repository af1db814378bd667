/*
 * Waits out the delay in a coroutine begun by Start, then creates the Loading object and hands the
 * level change to it by message; without that object nothing further happens.
 */
#include "game/ui/Splash.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/scene/Templates.h"

using namespace platform;

DOORSTEP_TYPE(Splash) { r.Method("Delay_", &Splash::Delay_); }

void Splash::Start() { StartCoroutine(Delay_()); }

Routine Splash::Delay_() {
  co_await WaitForSeconds{delay};
  GameObject* loading = Templates::Instantiate("Loading");
  if (!loading) {
    Log::Error("Splash: no Loading template; staying on the splash");
    co_return;
  }
  loading->SendMessage("LoadLevel", 1);
}
