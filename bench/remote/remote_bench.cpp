// Remote settings and the net layer: reading a cache of 200 apps, a frame of the net layer with
// nothing to do and with one transfer waiting (a window run), decoding an icon off the main thread,
// and the main thread's share of the frame in which the promotion panel takes a downloaded icon.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>

#include "app/AllTypes.h"
#include "app/GameSystems.h"
#include "app/serveremote/LoopbackServer.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/Http.h"
#include "platform/net/NetSystem.h"
#include "platform/net/ScriptedTransport.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/sdk/SdkSystem.h"
#include "platform/system/Application.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/ads/AdsManager.h"
#include "services/remote/SetNativeAd.h"
#include "services/remote/ZEL_Ads.h"
#include "services/remote/ZEL_SDK/ZEL_Ads.h"
#include "services/remote/ZEL_SDK/ZEL_Settings.h"

using namespace platform;

namespace {

namespace fs = std::filesystem;
constexpr float kDt = 1.0f / 60.0f;

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

ZEL_SDK::ZEL_Data Apps(int count) {
  ZEL_SDK::ZEL_Data data;
  data.remoteSettings_ZEL.admobGPBanner = "ca-app-pub-0000000000000000/1000000004";
  data.remoteSettings_ZEL.creativeGroup = "DoorstepFamily";
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    data.creativeGroup.appNames_GP.push_back("Game " + n);
    data.appsList.gameList.push_back({"Game " + n,
                                      "https://play.google.com/store/apps/details?id=com.maker.game" + n + "&hl=en",
                                      "https://apps.apple.com/app/game-" + n + "/id10000" + n,
                                      {"https://remote.doorstep.example/icons/game" + n + "-a.png",
                                       "https://remote.doorstep.example/icons/game" + n + "-b.png"}});
  }
  return data;
}

void CacheDecode200Apps(benchmark::State& state) {
  app::RegisterAllTypes();
  const std::string bytes = ZEL_SDK::ZEL_Ads::Encode(Apps(200));
  std::string error;
  for (auto _ : state) benchmark::DoNotOptimize(ZEL_SDK::ZEL_Ads::Decode(bytes, error));
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(CacheDecode200Apps)->Unit(benchmark::kMicrosecond);

void CacheGetData200Apps(benchmark::State& state) {
  app::RegisterAllTypes();
  const fs::path folder = fs::temp_directory_path() / ("doorstep-bench-remote-" + std::to_string(::getpid()));
  Application::SetPersistentDataPath(folder.string());
  ZEL_SDK::ZEL_Ads::SaveZEL_DataFile(Apps(200));
  for (auto _ : state) benchmark::DoNotOptimize(ZEL_SDK::ZEL_Ads::GetData());
  fs::remove_all(folder);
  Application::SetPersistentDataPath("");
}
BENCHMARK(CacheGetData200Apps)->Unit(benchmark::kMicrosecond);

// Step 1 of a frame for the net layer with nothing to do.
void NetFrameIdle(benchmark::State& state) {
  NetSystem net({.headless = false, .transport = nullptr, .settings = NetSettings{}});
  for (auto _ : state) net.ReadInput();
}
BENCHMARK(NetFrameIdle)->Unit(benchmark::kNanosecond);

// A window frame while one transfer waits on a loopback server that holds its reply.
void NetFrameOneWaiting(benchmark::State& state) {
  std::mutex mutex;
  std::condition_variable released;
  bool release = false;
  LoopbackServer server;
  server.server().Get("/held", [&](const httplib::Request&, httplib::Response& r) {
    std::unique_lock lock(mutex);
    released.wait(lock, [&] { return release; });
    r.set_content("done", "text/plain");
  });
  std::string error;
  if (!server.Start(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  {
    NetSystem net({.headless = false, .transport = nullptr, .settings = NetSettings{}});
    HttpRequest request = net.Get(server.address() + "/held", HttpKind::Text);
    for (int i = 0; i < 1000; ++i) net.ReadInput();  // connected and sent: from here on it only waits
    for (auto _ : state) net.ReadInput();
    if (request.isDone()) state.SkipWithError("the request ended while it should have waited");
    {
      std::lock_guard lock(mutex);
      release = true;
    }
    released.notify_all();
  }
  server.Stop();
}
BENCHMARK(NetFrameOneWaiting)->Unit(benchmark::kNanosecond);

// An RGBA PNG of side x side, written with zlib (no filter, one IDAT).
std::string Png(int side) {
  std::string raw;
  for (int y = 0; y < side; ++y) {
    raw += '\0';
    for (int x = 0; x < side; ++x)
      raw += {static_cast<char>(x), static_cast<char>(y), static_cast<char>(x ^ y), '\xff'};
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
            static_cast<uLong>(raw.size()), 6);
  packed.resize(size);
  auto be = [](std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
  };
  std::string png = "\x89PNG\r\n\x1a\n";
  auto chunk = [&](const char* type, const std::string& data) {
    be(png, static_cast<std::uint32_t>(data.size()));
    std::string body = std::string(type) + data;
    png += body;
    be(png, static_cast<std::uint32_t>(
                crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
  };
  std::string ihdr;
  be(ihdr, static_cast<std::uint32_t>(side));
  be(ihdr, static_cast<std::uint32_t>(side));
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);
  chunk("IHDR", ihdr);
  chunk("IDAT", packed);
  chunk("IEND", "");
  return png;
}

// What the net layer's worker does with an icon: off the main thread, so no frame pays for it.
void DecodeIcon(benchmark::State& state) {
  const std::string png = Png(static_cast<int>(state.range(0)));
  Sprite::PrepareImageLibrary();
  std::string error;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        Sprite::Decode(std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()), error));
  state.counters["bytes"] = static_cast<double>(png.size());
}
BENCHMARK(DecodeIcon)->Arg(128)->Arg(512)->Unit(benchmark::kMillisecond);

// The game's remote settings on a scripted transport: the client, its bridge, the ads facade and a
// promotion panel waiting. Each iteration lets the client's next caching tick ask for a 512 x 512
// icon (untimed), then times the one frame that receives it, decodes it on the worker (joined, as
// headless runs do), hands it over and shows it in the panel. CPU time is the main thread's share:
// the decoding itself runs on the worker.
void IconFrame(benchmark::State& state) {
  // The icon is decoded as a program that draws decodes it (headless, only its header is read).
  Sprite::UseDecoder(&Sprite::Decode, &Sprite::PrepareImageLibrary, &Sprite::EndImageLibraryThread);
  app::RegisterAllTypes();
  Log::SetConsoleEnabled(false);
  const fs::path data = fs::temp_directory_path() / ("doorstep-bench-icon-" + std::to_string(::getpid()));
  Application::SetPersistentDataPath(data.string());
  Application::SetHeadless(true);
  Assets::SetRoot(DOORSTEP_SOURCE_DIR "/content");
  PlayerPrefs::OpenInMemory();
  {
    Engine engine;
    auto transport = std::make_unique<ScriptedTransport>();
    ScriptedTransport& net = *transport;
    const fs::path remote = DOORSTEP_SOURCE_DIR "/content/remote/wp-content";
    const std::string host = "https://remote.doorstep.example";
    auto served = [&](const fs::path& file) {
      std::string text = ReadAll(file);
      for (std::size_t at; (at = text.find("{server}")) != std::string::npos;) text.replace(at, 8, host);
      return text;
    };
    net.Set(host + "/wp-content/appsremotesettings/Doorstep.txt",
            {.status = 200, .body = served(remote / "appsremotesettings/Doorstep.txt")});
    net.Set(host + "/wp-content/creatives/DoorstepFamily.txt",
            {.status = 200, .body = served(remote / "creatives/DoorstepFamily.txt")});
    net.Set(host + "/wp-content/AppsList.txt", {.status = 200, .body = served(remote / "AppsList.txt")});
    const std::string icon = Png(512);
    for (const char* name : {"sister-game", "other-game"})
      net.Set(host + "/icons/" + name + ".png", {.status = 200, .body = icon});
    NetSystem& netSystem =
        engine.AddSystem(std::make_unique<NetSystem>(NetOptions{.headless = true, .transport = std::move(transport)}));
    engine.AddSystem(std::make_unique<SdkSystem>(engine));

    GameObject& manager = engine.CreateObject("ClientManager", nullptr, false);
    auto& client = manager.AddComponent<ZEL_SDK::ZEL_Settings>();
    auto& bridge = manager.AddComponent<ZEL_Ads>();
    GameObject& ads = engine.CreateObject("AdsManager", &manager, false);
    ads.AddComponent<AdsManager>().zEL_Ads = &bridge;
    bridge.ZEL_Settings_instance = &client;
    bridge.adsManager = &ads;
    manager.SetActive(true);

    GameObject& panelObject = engine.CreateObject("PromotionPanel", nullptr, false);
    auto& panel = panelObject.AddComponent<SetNativeAd>();
    GameObject& holder = engine.CreateObject("PromotionHolder", &panelObject);
    panel.adHolder = &holder.transform();
    panel.productIcon = &engine.CreateObject("PromotionIcon", &holder).AddComponent<Image>();
    panel.productName = &engine.CreateObject("PromotionName", &holder).AddComponent<Text>();
    panel.screenName = "MainMenu";
    for (int i = 0; i < 600 && !AdsManager::AdsM; ++i) engine.Frame(kDt);
    if (!AdsManager::AdsM) {
      state.SkipWithError("the remote settings never loaded");
      return;
    }
    int delivered = 0;
    auto rewait = [&] {
      // Enabled again, the panel waits anew: it takes a cached icon at once, so drain those first.
      do {
        panelObject.SetActive(false);
        panelObject.SetActive(true);
      } while (holder.activeSelf());
    };
    for (auto _ : state) {
      state.PauseTiming();
      rewait();
      // Up to the frame whose caching tick asks for the next icon.
      while (netSystem.pending() == 0) engine.Frame(kDt);
      state.ResumeTiming();
      engine.Frame(kDt);
      state.PauseTiming();
      if (holder.activeSelf())
        ++delivered;
      else
        state.SkipWithError("the panel did not take the icon in that frame");
      state.ResumeTiming();
    }
    state.counters["delivered"] = delivered;  // frames that handed a decoded icon over, of the iterations
  }
  PlayerPrefs::Close();
  fs::remove_all(data);
  Application::SetPersistentDataPath("");
  Log::SetConsoleEnabled(true);
}
BENCHMARK(IconFrame)->Iterations(20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
