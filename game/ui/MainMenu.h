#pragma once
// The main menu's buttons (level select, the stored level, the maker's links) and its banner request.
#include <string>

#include "platform/core/Behaviour.h"

class MainMenu : public platform::Behaviour {
 public:
  static constexpr float bannerPollInterval = 0.5f;

  void Start() override;
  /// Polled until the ads facade exists; asks it for the banner once.
  void RequestBanner_AfterInitialize();

  /// Opens the scene at the last build index.
  void Play();
  /// Opens the stored level.
  void Ready();
  void Facebook();
  void PP();
  void MoreGames();

 private:
  static void Open(int buildIndex);
  static void OpenLink(const char* what, const std::string& url);
};
