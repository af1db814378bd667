/*
 * Dims a HUD control whenever a bell marker projects onto its screen rectangle. Start collects the
 * markers once, and LateUpdate tests them each frame and sets the group's alpha from the result.
 */
#include "game/ui/MarkerClearance.h"

#include "game/interaction/BellRing.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UITree.h"

using namespace platform;

DOORSTEP_TYPE(MarkerClearance) {
  r.Field("group", &MarkerClearance::group).Required();
  r.Field("fadedAlpha", &MarkerClearance::fadedAlpha);
  r.Field("margin", &MarkerClearance::margin);
}

void MarkerClearance::Start() {
  // The bells are placed with the level and stay; their markers come and go.
  for (BellRing* bell : gameObject().engine().FindObjectsOfType<BellRing>(true))
    if (bell->patticleEffect) markers_.emplace_back(bell->patticleEffect.get());
}

void MarkerClearance::LateUpdate() {
  // Cleared first, so without a camera or a screen rectangle the control returns to full alpha.
  clearing_ = false;
  const Camera* camera = Camera::main();
  const auto rect = UITree::ScreenRect(gameObject());
  if (camera && rect && Screen::height() > 0) {
    const float width = static_cast<float>(Screen::width()), height = static_cast<float>(Screen::height());
    const Canvas* canvas = UITree::CanvasOf(gameObject());
    // The margin is in canvas units and the rectangle in pixels: 8 units at scale 2 add 16 pixels
    // on each side.
    const float pad = margin * (canvas ? canvas->effectiveScaleFactor() : 1.0f);
    const Rect around{rect->x - pad, rect->y - pad, rect->width + 2 * pad, rect->height + 2 * pad};
    for (const auto& marker : markers_) {
      if (!marker || !marker->activeInHierarchy()) continue;
      const Vector3 v = camera->WorldToViewportPoint(marker->transform().position(), width / height);
      // A point behind the camera can still project into the rectangle, so its depth must be
      // positive. Viewport coordinates are scaled to pixels before the test.
      if (v.z > 0 && around.Contains(Vector2(v.x * width, v.y * height))) {
        clearing_ = true;
        break;
      }
    }
  }
  if (CanvasGroup* g = group.get()) g->alpha = clearing_ ? fadedAlpha : 1.0f;
}
