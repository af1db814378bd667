/*
 * Turns the safe area, given in pixels, into anchors for its own rectangle. Awake applies the
 * current area, and while enabled the panel listens for changes.
 */
#include "game/ui/SafeAreaPanel.h"

#include "game/ui/SafeAreaDetection.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/system/Application.h"
#include "platform/ui/RectTransform.h"

using namespace platform;

DOORSTEP_TYPE(SafeAreaPanel) {}

void SafeAreaPanel::Awake() {
  _rectTransform = gameObject().GetComponent<RectTransform>();
  RefreshPanel(Screen::safeArea());
}

void SafeAreaPanel::OnEnable() {
  SafeAreaDetection::Subscribe(this, [this](const Rect& area) { RefreshPanel(area); });
}

// The listener captures a bare this, so it must not stay registered after the panel is gone.
void SafeAreaPanel::OnDisable() { SafeAreaDetection::Unsubscribe(this); }

void SafeAreaPanel::RefreshPanel(const Rect& safeArea) {
  const bool onIos = Application::platform() == RuntimePlatform::IPhonePlayer;
  if (!(onIos ? ios : android)) return;
  RectTransform* rect = _rectTransform.get();
  const auto width = static_cast<float>(Screen::width());
  const auto height = static_cast<float>(Screen::height());
  if (!rect || width <= 0.0f || height <= 0.0f) return;
  // Anchors are fractions of the screen: on a height of 2400, an area from 60 to 2280 gives 0.025
  // and 0.95.
  rect->anchorMin = {safeArea.x / width, safeArea.y / height};
  rect->anchorMax = {(safeArea.x + safeArea.width) / width, (safeArea.y + safeArea.height) / height};
}
