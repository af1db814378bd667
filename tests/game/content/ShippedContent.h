#pragma once
// The content as the game ships it, for the content tests: its folder, its build list, and a
// headless engine with the game's systems that loads it.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/GameSystems.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/BuildList.h"
#include "platform/scene/SceneLoader.h"
#include "platform/system/Application.h"

namespace shipped {

inline std::string ContentRoot() { return std::string(DOORSTEP_SOURCE_DIR) + "/content"; }

inline platform::BuildList Build() {
  platform::Assets::SetRoot(ContentRoot());
  std::string error;
  auto list = platform::BuildList::Load(platform::BuildList::DefaultPath(), error);
  if (!list) throw std::runtime_error(error);
  return *list;
}

/// One level of the build list, a test's parameter.
struct Level {
  int buildIndex;
  std::string scene;
};
inline void PrintTo(const Level& l, std::ostream* os) { *os << l.scene << " (build index " << l.buildIndex << ")"; }
/// For INSTANTIATE_TEST_SUITE_P: a case is named by its level's scene.
inline std::string LevelName(const testing::TestParamInfo<Level>& info) { return info.param.scene; }

/// The playable levels: the build list without the start-up and menu scenes before them and the
/// scene after the last one.
inline std::vector<Level> Levels() {
  const platform::BuildList list = Build();
  std::vector<Level> out;
  for (int i = 2; i <= list.count() - 2; ++i) out.push_back({i, list.at(i).name});
  return out;
}

/// Before a test: the shipped content, headless, an empty preference store in memory.
inline void SetUpHeadless() {
  platform::Assets::SetRoot(ContentRoot());
  platform::SceneLoader::ClearTemplateCache();
  platform::Application::SetHeadless(true);
  platform::PlayerPrefs::OpenInMemory();
}

/// After it, once its engine is gone.
inline void TearDownHeadless() {
  platform::PlayerPrefs::Close();
  platform::SceneLoader::ClearTemplateCache();
}

/// An engine with the game's systems, as the runner builds it.
inline std::unique_ptr<platform::Engine> StartEngine() {
  auto engine = std::make_unique<platform::Engine>();
  std::string error;
  if (!app::InstallGameSystems(*engine, {.buildList = Build()}, error)) ADD_FAILURE() << error;
  return engine;
}

}  // namespace shipped
