#pragma once
// The remote-settings client on a headless engine whose downloads are scripted by URL: a content
// folder of its own (the settings resource), a data folder of its own (the cache), an in-memory
// preference store, and helpers to run a chain.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/LogCapture.h"
#include "platform/core/Time.h"
#include "platform/net/NetSystem.h"
#include "platform/net/ScriptedTransport.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/system/Application.h"
#include "services/remote/ZEL_SDK/ZEL_Ads.h"
#include "services/remote/ZEL_SDK/ZEL_Settings.h"
#include "tests/support/TempFolder.h"

namespace remotetest {

constexpr float kDt = 1.0f / 60.0f;
inline const std::string kHost = "https://remote.test.example/";
inline const std::string kSettingsUrl = kHost + "rs/";
inline const std::string kGroupUrl = kHost + "cg/";
inline const std::string kAppsUrl = kHost + "apps.txt";

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::string IconPng() { return ReadFile(DOORSTEP_SOURCE_DIR "/content/remote/icons/other-game.png"); }

/// The remote settings of a game whose creative group is group.
inline std::string SettingsFile(const std::string& group, const std::string& banner = "banner-1") {
  return R"({"admobGPBanner": ")" + banner + R"(", "admobGPInterstitial": "inter-1", "admobGPAppID": "app-1",
             "admobIOSBanner": "ios-banner-1", "unityAdsGP": "u-1", "creativeGroup": ")" +
         group + "\"}";
}

inline std::string Link(const std::string& id) {
  return "https://play.google.com/store/apps/details?id=" + id + "&hl=en";
}

class RemoteFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::Application::SetPersistentDataPath(data_.path());
    platform::PlayerPrefs::OpenInMemory();
    platform::Assets::SetRoot(content_.path());
    WriteSettings("Doorstep");
    engine_ = std::make_unique<platform::Engine>();
    auto transport = std::make_unique<platform::ScriptedTransport>();
    net = transport.get();
    engine_->AddSystem(std::make_unique<platform::NetSystem>(
        platform::NetOptions{.headless = true, .transport = std::move(transport)}));
  }
  void TearDown() override {
    engine_.reset();
    platform::PlayerPrefs::Close();
    platform::Application::SetPersistentDataPath("");
  }

  void WriteSettings(const std::string& gameName) {
    std::filesystem::create_directories(content_.path() + "/resources");
    std::ofstream(content_.path() + "/resources/ZEL_Settings.json")
        << R"({"gameName": ")" << gameName << R"(", "urlRemoteSettings": ")" << kSettingsUrl
        << R"(", "urlCreativesGroups": ")" << kGroupUrl << R"(", "urlllApps": ")" << kAppsUrl << "\"}";
  }

  /// Scripts the three files of a chain: the settings of Doorstep naming group "G", the group's
  /// Android names, and an apps list.
  void ServeChain(const std::string& names, const std::string& apps) {
    net->Set(kSettingsUrl + "Doorstep.txt", {.status = 200, .body = SettingsFile("G")});
    net->Set(kGroupUrl + "G.txt", {.status = 200, .body = R"({"appNames_GP": )" + names + "}"});
    net->Set(kAppsUrl, {.status = 200, .body = apps});
  }
  void Offline() {
    for (const std::string& url : {kSettingsUrl + "Doorstep.txt", kGroupUrl + "G.txt", kAppsUrl})
      net->Set(url, {.error = "Could not resolve host: remote.test.example"});
  }

  /// The client manager: the client on an object switched on now (its downloads start at once).
  ZEL_SDK::ZEL_Settings& StartClient() {
    platform::GameObject& manager = engine_->CreateObject("ClientManager", nullptr, false);
    client = &manager.AddComponent<ZEL_SDK::ZEL_Settings>();
    manager.SetActive(true);
    return *client;
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine_->Frame(kDt);
  }
  void Run(float seconds) { engine_->RunSeconds(seconds, kDt); }
  /// Frames until the client has loaded (at most max); how many it took.
  int RunUntilLoaded(int max = 20) {
    int frames = 0;
    while (!client->isInitialized && frames < max) {
      Step();
      ++frames;
    }
    return frames;
  }
  /// A new run of the game on the same data folder and store: a fresh engine and net layer.
  void NewRun() {
    engine_.reset();
    engine_ = std::make_unique<platform::Engine>();
    auto transport = std::make_unique<platform::ScriptedTransport>();
    net = transport.get();
    engine_->AddSystem(std::make_unique<platform::NetSystem>(
        platform::NetOptions{.headless = true, .transport = std::move(transport)}));
    client = nullptr;
  }
  std::string CacheBytes() const { return ReadFile(ZEL_SDK::ZEL_Ads::Path()); }

  TempFolder data_{"doorstep-remote-data"};
  TempFolder content_{"doorstep-remote-content"};
  std::unique_ptr<platform::Engine> engine_;
  platform::ScriptedTransport* net = nullptr;
  ZEL_SDK::ZEL_Settings* client = nullptr;
  platform::LogCapture log;
};

}  // namespace remotetest
