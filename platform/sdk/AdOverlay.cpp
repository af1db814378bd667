/*
 * Draws test ads out of ordinary UI objects: a banner and a full-screen panel under one root that
 * outlives scene loads. The first show call builds the whole tree with both hidden; later calls
 * mostly switch parts on and off. The parts are held as Refs that read null once their object is
 * gone, so they are checked before use, and a show call builds anew when the root has vanished. An
 * open full-screen ad also owns the UI input until it is closed.
 */
#include "platform/sdk/AdOverlay.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

namespace platform {
namespace {

// Anchors are fractions of the parent and offsets are canvas units from them: anchors {0.5, 0}
// with offsets {-320, 0} and {320, 100} give a box 640 wide and 100 high, centred on the bottom
// edge.
GameObject& Panel(Engine& engine, const char* name, GameObject& parent, Vector2 anchorMin, Vector2 anchorMax,
                  Vector2 offsetMin, Vector2 offsetMax, bool active = true) {
  GameObject& o = engine.CreateObject(name, &parent, active);
  auto& rect = o.AddComponent<RectTransform>();
  rect.anchorMin = anchorMin;
  rect.anchorMax = anchorMax;
  rect.offsetMin = offsetMin;
  rect.offsetMax = offsetMax;
  return o;
}

Image& Fill(GameObject& o, Color color) {
  auto& image = o.AddComponent<Image>();
  image.color = color;
  return image;
}

// With the default anchors the text fills its parent, which centres it on a button.
Text& Label(Engine& engine, const char* name, GameObject& parent, std::string text, int fontSize, Color color,
            Vector2 anchorMin = {0, 0}, Vector2 anchorMax = {1, 1}) {
  GameObject& o = Panel(engine, name, parent, anchorMin, anchorMax, {0, 0}, {0, 0});
  auto& t = o.AddComponent<Text>();
  t.fontSize = fontSize;
  t.alignment = Text::Alignment::MiddleCenter;
  t.color = color;
  t.raycastTarget = false;  // a press falls through to the button under it
  t.SetText(std::move(text));
  return t;
}

}  // namespace

AdOverlay::AdOverlay(Engine& engine, std::function<void()> onBanner, std::function<void()> onBody,
                     std::function<void()> onClose)
    : engine_(engine), onBanner_(std::move(onBanner)), onBody_(std::move(onBody)), onClose_(std::move(onClose)) {}

// The objects go with the engine (or before it); the UI's owner reference then reads null.
AdOverlay::~AdOverlay() = default;

void AdOverlay::Build() {
  Engine::ActivationBatch batch(engine_);
  GameObject& root = engine_.CreateObject("AdOverlay");
  engine_.DontDestroyOnLoad(root);
  auto& canvas = root.AddComponent<Canvas>();
  canvas.sortingOrder = kSortingOrder;
  // Only the height sets the scale: on a screen 1080 pixels high a unit is 1.5 pixels, and the
  // banner measures 960 x 150 pixels.
  canvas.referenceResolution = {1280.0f, 720.0f};
  canvas.matchWidthOrHeight = 1.0f;  // points of a phone 360 points high, whatever the width
  root.AddComponent<RectTransform>().Stretch();
  root_ = &root;

  // The banner first: a full-screen ad covers it.
  GameObject& safe = Panel(engine_, "AdSafeArea", root, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  safeArea_ = &safe;
  GameObject& banner = Panel(engine_, "AdBanner", safe, {0.5f, 0}, {0.5f, 0}, {-320, 0}, {320, 100}, false);
  Fill(banner, {0.98f, 0.82f, 0.25f, 1});
  // The callback is looked up at the press, and an empty one makes the press do nothing.
  banner.AddComponent<Button>().AddListener([this] {
    if (onBanner_) onBanner_();
  });
  Label(engine_, "AdBannerLabel", banner, kLabel, 34, {0.1f, 0.1f, 0.12f, 1});
  banner_ = &banner;
  // The full-screen ad covers notches too; its close button stays inside the safe area.
  GameObject& full = Panel(engine_, "AdFullScreen", root, {0, 0}, {1, 1}, {0, 0}, {0, 0}, false);
  Fill(full, {0.05f, 0.05f, 0.08f, 1});  // hides the game and catches every press that misses the body
  fullScreen_ = &full;
  GameObject& body = Panel(engine_, "AdBody", full, {0.5f, 0.5f}, {0.5f, 0.5f}, {-440, -230}, {440, 230});
  Fill(body, {0.93f, 0.93f, 0.88f, 1});
  body.AddComponent<Button>().AddListener([this] {
    if (onBody_) onBody_();
  });
  Label(engine_, "AdLabel", body, kLabel, 56, {0.1f, 0.1f, 0.12f, 1}, {0, 0.45f}, {1, 0.85f});
  formatText_ = &Label(engine_, "AdFormat", body, "", 30, {0.3f, 0.3f, 0.35f, 1}, {0, 0.15f}, {1, 0.4f});

  // The close button draws over the full-screen panel, so it lives in it, in a safe area of its own.
  GameObject& closeArea = Panel(engine_, "AdCloseArea", full, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  // Both anchors sit in the top right corner, so the offsets make a square of 90 units, 20 in from
  // either edge. It starts hidden until ShowCloseButton.
  GameObject& close = Panel(engine_, "AdClose", closeArea, {1, 1}, {1, 1}, {-110, -110}, {-20, -20}, false);
  Fill(close, {0.85f, 0.85f, 0.85f, 1});
  close.AddComponent<Button>().AddListener([this] {
    if (onClose_) onClose_();
  });
  Label(engine_, "AdCloseLabel", close, "X", 48, {0.1f, 0.1f, 0.12f, 1});
  closeButton_ = &close;

  // Comes last because it reaches both areas through the Refs set above.
  FitSafeArea();
}

void AdOverlay::FitSafeArea() {
  if (!Built()) return;
  const AnchorRange anchors = Screen::AnchorsFor(Screen::safeArea());
  if (GameObject* safe = safeArea_.get())
    if (auto* rect = safe->GetComponent<RectTransform>()) rect->SetAnchors(anchors);
  // The close button's area has no Ref of its own and is found as the button's parent.
  if (GameObject* close = closeButton_.get())
    if (GameObject* area = close->parent())
      if (auto* rect = area->GetComponent<RectTransform>()) rect->SetAnchors(anchors);
}

void AdOverlay::ShowBanner() {
  if (!Built()) Build();
  // Repeated at each show, since the safe area may have changed while nothing was visible.
  FitSafeArea();
  if (GameObject* b = banner_.get()) b->SetActive(true);
}

// Does not build: without an overlay there is no banner to hide.
void AdOverlay::HideBanner() {
  if (GameObject* b = banner_.get()) b->SetActive(false);
}

void AdOverlay::OpenFullScreen(const std::string& formatLabel) {
  if (!Built()) Build();
  FitSafeArea();
  if (Text* t = formatText_.get()) t->SetText(formatLabel);
  // CloseFullScreen leaves the button switched on, so without this the next ad would open with it
  // already showing.
  if (GameObject* c = closeButton_.get()) c->SetActive(false);
  GameObject* full = fullScreen_.get();
  if (!full) return;
  full->SetActive(true);
  if (auto* ui = engine_.GetSystem<UISystem>()) ui->SetInputOwner(full, kBehind);
}

void AdOverlay::ShowCloseButton() {
  if (GameObject* c = closeButton_.get()) c->SetActive(true);
}

void AdOverlay::CloseFullScreen() {
  if (GameObject* full = fullScreen_.get()) full->SetActive(false);
  // Runs even when the panel is gone, so input ownership is given up in that case too.
  if (auto* ui = engine_.GetSystem<UISystem>()) ui->ClearInputOwner();
}

// Asks for the state in the hierarchy, so a banner under an inactive parent counts as not shown,
// as does one not yet built.
bool AdOverlay::bannerShown() const {
  const GameObject* b = banner_.get();
  return b && b->activeInHierarchy();
}

bool AdOverlay::fullScreenOpen() const {
  const GameObject* f = fullScreen_.get();
  return f && f->activeInHierarchy();
}

}  // namespace platform
