// What the stand-in's ads look like in a window: a banner at the bottom of a small scene, then an
// interstitial over everything. DOORSTEP_KEEP_SCREENSHOTS=DIR keeps the two PNGs for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameSystems.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/render/Window.h"
#include "platform/render/WindowBackend.h"
#include "platform/sdk/Sdks.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/system/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "tests/support/TempFolder.h"

using namespace platform;

namespace {

struct Rgb {
  int r, g, b;
};

Rgb At(const FrameImage& f, int x, int yFromBottom) {
  const int y = f.height - 1 - yFromBottom;
  const auto i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(f.width) + static_cast<std::size_t>(x)) * 3;
  return {f.rgb[i], f.rgb[i + 1], f.rgb[i + 2]};
}

bool Near(Rgb a, Rgb b) { return std::abs(a.r - b.r) <= 12 && std::abs(a.g - b.g) <= 12 && std::abs(a.b - b.b) <= 12; }

::testing::AssertionResult Is(Rgb got, Rgb want, const char* what) {
  if (Near(got, want)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << what << ": got " << got.r << "," << got.g << "," << got.b << ", wanted "
                                       << want.r << "," << want.g << "," << want.b;
}

TEST(AdScreenshot, ABannerAtTheBottomAndAnInterstitialOverEverything) {
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  WindowSettings settings;
  settings.width = 640;
  settings.height = 360;
  settings.visible = false;
  settings.vsync = false;
  std::string error;
  auto window = Window::Create(settings, error);
  if (!window) GTEST_SKIP() << "no display for the window tests (" << error << ")";
  Application::SetHeadless(false);  // the ad stays up until it is closed
  Assets::SetRoot(DOORSTEP_SOURCE_DIR "/content");
  {
    Engine engine;
    ASSERT_TRUE(app::InstallGameSystems(engine, {.window = window.get(), .backend = &LinkedWindowBackend()}, error))
        << error;
    // The small scene: a blue backdrop with a line of text.
    GameObject& canvas = engine.CreateObject("Canvas");
    canvas.AddComponent<Canvas>().referenceResolution = {1280, 720};
    canvas.AddComponent<RectTransform>().Stretch();
    GameObject& backdrop = engine.CreateObject("Backdrop", &canvas);
    backdrop.AddComponent<RectTransform>().Stretch();
    backdrop.AddComponent<Image>().color = {0.1f, 0.2f, 0.6f, 1};
    GameObject& title = engine.CreateObject("Title", &canvas);
    title.AddComponent<RectTransform>().Stretch();
    auto& text = title.AddComponent<Text>();
    text.fontSize = 64;
    text.alignment = Text::Alignment::MiddleCenter;
    text.SetText("A small scene");

    AdNetwork& network = *Sdks::ads();
    network.Initialize([] {});
    auto banner = network.CreateBannerView("banner-unit", AdSize::Banner, AdPosition::Bottom);
    banner->LoadAd(AdRequest{});
    auto interstitial = network.CreateInterstitial("interstitial-unit");
    interstitial->LoadAd(AdRequest{});
    engine.RunFrames(100, 1.0f / 60.0f);
    ASSERT_TRUE(interstitial->IsLoaded());

    const FrameImage withBanner = window->ReadFrame();
    const int w = withBanner.width, h = withBanner.height;
    // 640 x 100 of 1280 x 720 units: a quarter of the height's seventh, centred at the bottom.
    EXPECT_TRUE(Is(At(withBanner, w / 2 - w / 5, h / 30), {250, 209, 64}, "the banner's left part"));
    EXPECT_TRUE(Is(At(withBanner, w / 2, h / 7 + 4), {26, 51, 153}, "just above the banner"));
    EXPECT_TRUE(Is(At(withBanner, w / 20, h / 30), {26, 51, 153}, "beside the banner"));

    TempFolder folder("doorstep-ad-shot");
    const char* keep = std::getenv("DOORSTEP_KEEP_SCREENSHOTS");
    const std::string dir = keep ? keep : folder.path();
    EXPECT_TRUE(window->SaveScreenshot(dir + "/ad-banner.png", error)) << error;

    interstitial->Show();
    engine.RunFrames(3 * 60, 1.0f / 60.0f);  // past the close button's delay
    const FrameImage withAd = window->ReadFrame();
    EXPECT_TRUE(Is(At(withAd, w / 2 - w / 4, h / 2 + h / 6), {237, 237, 224}, "the ad's body"));
    EXPECT_TRUE(Is(At(withAd, w / 20, h / 30), {13, 13, 20}, "the ad's backdrop over the banner's row"));
    EXPECT_TRUE(Is(At(withAd, w / 2, h / 30), {13, 13, 20}, "the banner, covered"));
    EXPECT_TRUE(Is(At(withAd, w - 13, h - 13), {217, 217, 217}, "the close button, top right"));

    EXPECT_TRUE(window->SaveScreenshot(dir + "/ad-interstitial.png", error)) << error;
    EXPECT_TRUE(std::filesystem::file_size(dir + "/ad-interstitial.png") > 1000);
  }
  Application::SetHeadless(true);
}

}  // namespace
