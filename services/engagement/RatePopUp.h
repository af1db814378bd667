#pragma once
// The rate-us popup: a row of stars; a pressed star colours the stars up to it and, half a second
// later, the popup closes and the game's store page opens.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace platform {
class Image;
}

class RatePopUp : public platform::Behaviour {
 public:
  static constexpr float storeDelay = 0.5f;

  /// The stars, first to last; each star's object also carries a button.
  std::vector<platform::Ref<platform::Image>> starImage;
  /// The colour of a chosen star.
  platform::Color starColor{1.0f, 0.8f, 0.15f, 1.0f};

  void OnEnable() override;
  /// A star's button, with its number from 1.
  void RateUs(int ratingValue);
  /// By name, storeDelay after a rating.
  void OpenPlayStore();
  /// The close button.
  void ClosePopUp();

 private:
  void InitPopUp();
};
