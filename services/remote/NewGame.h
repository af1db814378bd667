#pragma once
// The main menu's new-game button: opens the store page of the maker's newest game (the first of
// the targeted list) through the attribution SDK.
#include <string>

#include "platform/core/Behaviour.h"

class NewGame : public platform::Behaviour {
 public:
  /// Bound to the button.
  void NewGameButton();
  /// From the attribution SDK: the link to open.
  void onOpenStoreLinkGenerated(std::string link);
};
