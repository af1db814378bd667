#pragma once
// What the stand-in ad network puts on screen: a banner and full-screen test ads, on a canvas of
// its own above every other and kept across scene loads.
//
// The canvas counts in units of a phone 360 points high (720 units), so the banner's 320 x 50
// points are 640 x 100 units on any screen. The banner sits at the bottom centre of the safe area;
// a full-screen ad covers the whole screen and takes every press while it is up.
#include <functional>
#include <string>

#include "platform/core/Ref.h"

namespace platform {

class Button;
class Engine;
class GameObject;
class Text;

class AdOverlay {
 public:
  /// Above every canvas the game places.
  static constexpr int kSortingOrder = 32000;
  static constexpr const char* kLabel = "Test ad (stand-in)";
  /// What UI presses behind a full-screen ad are told they are behind.
  static constexpr const char* kBehind = "a full-screen ad";

  /// The callbacks run when the player presses the banner, the full-screen ad's body or its close button.
  AdOverlay(Engine& engine, std::function<void()> onBanner, std::function<void()> onBody,
            std::function<void()> onClose);
  ~AdOverlay();
  AdOverlay(const AdOverlay&) = delete;
  AdOverlay& operator=(const AdOverlay&) = delete;

  void ShowBanner();
  void HideBanner();
  /// formatLabel: "Interstitial" or "Rewarded video", under the label. The close button waits.
  void OpenFullScreen(const std::string& formatLabel);
  void ShowCloseButton();
  void CloseFullScreen();
  bool bannerShown() const;
  bool fullScreenOpen() const;
  /// Follows the device's safe area (call while something is shown).
  void FitSafeArea();

  /// The overlay's root, once built.
  GameObject* root() const { return root_.get(); }

 private:
  void Build();
  bool Built() const { return root_.get() != nullptr; }

  Engine& engine_;
  std::function<void()> onBanner_, onBody_, onClose_;
  Ref<GameObject> root_;
  Ref<GameObject> safeArea_;
  Ref<GameObject> banner_;
  Ref<GameObject> fullScreen_;
  Ref<GameObject> closeButton_;
  Ref<Text> formatText_;
};

}  // namespace platform
