#pragma once
// A headless engine assembled as the game assembles it (SDK stand-ins included), with an in-memory
// preference store, the real content's settings resources and the run's trace read back as JSON:
// what the stand-in, analytics and ad tests drive frame by frame.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/GameSystems.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/LogCapture.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/Resources.h"
#include "platform/sdk/SdkSystem.h"
#include "platform/system/Application.h"
#include "platform/system/Trace.h"
#include "platform/ui/Screen.h"

class SdkRun {
 public:
  static constexpr float kDt = 1.0f / 60.0f;

  /// settings: "RESOURCE.FIELD=VALUE" as --setting takes them.
  explicit SdkRun(const std::vector<std::string>& settings = {}, std::uint64_t seed = 0)
      : path_("/tmp/doorstep-sdk-" + std::to_string(::getpid()) + "-" + std::to_string(++count_) + ".jsonl") {
    platform::Application::SetHeadless(true);
    platform::Application::SetPlatform(platform::RuntimePlatform::LinuxPlayer);
    platform::Application::SetTargetFrameRate(-1);
    platform::Screen::Reset();
    platform::Assets::SetRoot(DOORSTEP_SOURCE_DIR "/content");
    platform::PlayerPrefs::OpenInMemory();
    std::vector<platform::SettingOverride> overrides;
    for (const std::string& text : settings) {
      platform::SettingOverride o;
      std::string error;
      if (!platform::Resources::ParseSetting(text, o, error)) ADD_FAILURE() << error;
      overrides.push_back(o);
    }
    platform::Resources::SetOverrides(std::move(overrides));
    platform::Trace::Open(path_);
    engine = std::make_unique<platform::Engine>(platform::EngineSettings{seed});
    std::string error;
    if (!app::InstallGameSystems(*engine, {}, error)) ADD_FAILURE() << error;
  }
  ~SdkRun() {
    engine.reset();
    platform::Trace::Close();
    std::remove(path_.c_str());
    platform::Resources::SetOverrides({});
    platform::PlayerPrefs::Close();
  }
  SdkRun(const SdkRun&) = delete;
  SdkRun& operator=(const SdkRun&) = delete;

  platform::SdkSystem& sdk() { return *engine->GetSystem<platform::SdkSystem>(); }
  void Frames(int n, float dt = kDt) { engine->RunFrames(n, dt); }

  /// Every trace event so far whose keys include all of pattern's, in order.
  std::vector<nlohmann::json> Events(const nlohmann::json& pattern) const {
    std::vector<nlohmann::json> out;
    std::ifstream in(path_);
    for (std::string line; std::getline(in, line);) {
      const nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
      bool match = e.is_object();
      for (auto it = pattern.begin(); match && it != pattern.end(); ++it)
        match = e.contains(it.key()) && e[it.key()] == it.value();
      if (match) out.push_back(e);
    }
    return out;
  }
  std::size_t Count(const nlohmann::json& pattern) const { return Events(pattern).size(); }

  platform::LogCapture log;
  std::unique_ptr<platform::Engine> engine;

 private:
  static inline int count_ = 0;
  std::string path_;
};
