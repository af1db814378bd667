/*
 * Compares the safe area with the last known one each frame and calls the subscribed panels when
 * it differs. The listeners are static, so panels can subscribe before an instance exists.
 */
#include "game/ui/SafeAreaDetection.h"

#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"

DOORSTEP_TYPE(SafeAreaDetection) {}

void SafeAreaDetection::Awake() {
  if (safeAreaDetection) {
    gameObject().engine().Destroy(*this);
    return;
  }
  safeAreaDetection = this;
  gameObject().engine().DontDestroyOnLoad(gameObject());
  _safeArea = platform::Screen::safeArea();
}

void SafeAreaDetection::Update() {
  const platform::Rect area = platform::Screen::safeArea();
  if (area == _safeArea) return;
  _safeArea = area;
  // Copy: a listener may unsubscribe while we call it.
  auto listeners = OnSafeAreaChanged;
  for (auto& [who, listener] : listeners) listener(area);
}

void SafeAreaDetection::OnDestroy() {
  // A duplicate destroyed by Awake must not clear the pointer to the first instance.
  if (safeAreaDetection == this) safeAreaDetection = nullptr;
}

void SafeAreaDetection::Subscribe(const SafeAreaPanel* who, Listener listener) {
  OnSafeAreaChanged[who] = std::move(listener);
}

void SafeAreaDetection::Unsubscribe(const SafeAreaPanel* who) { OnSafeAreaChanged.erase(who); }
