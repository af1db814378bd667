/*
 * Computes how many screen pixels one canvas unit covers and, from that, the canvas's size in its
 * own units. Enabled canvases are kept in a live set, joined and left as they are enabled and
 * disabled.
 */
#include "platform/ui/Canvas.h"

#include <cmath>

#include "platform/core/LiveSet.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Screen.h"

namespace platform {

DOORSTEP_ENUM(Canvas::RenderMode) { e.Value("ScreenSpaceOverlay", Canvas::RenderMode::ScreenSpaceOverlay); }

DOORSTEP_TYPE(Canvas) {
  r.Field("renderMode", &Canvas::renderMode);
  r.Field("sortingOrder", &Canvas::sortingOrder);
  r.Field("referenceResolution", &Canvas::referenceResolution);
  r.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
  r.Field("scaleFactor", &Canvas::scaleFactor);
}

float Canvas::ScaleFactorFor(int screenWidth, int screenHeight) const {
  // One side at or below zero is enough to turn the reference off. A scaleFactor that is not
  // positive becomes 1, which keeps canvasRect from dividing by zero.
  if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
  // Interpolating the logarithms keeps a 2x wider and 2x taller screen at the same midpoint.
  const float logW = std::log2(static_cast<float>(screenWidth) / referenceResolution.x);
  const float logH = std::log2(static_cast<float>(screenHeight) / referenceResolution.y);
  const float match = Mathf::Clamp01(matchWidthOrHeight);
  // With reference 800x600, screen 1600x600 and match 0.5, logW is 1 and logH is 0, so the scale
  // is 2^0.5, about 1.41.
  return std::exp2(logW + (logH - logW) * match);
}

float Canvas::effectiveScaleFactor() const { return ScaleFactorFor(Screen::width(), Screen::height()); }

Rect Canvas::canvasRect() const {
  const float s = effectiveScaleFactor();
  return Rect{0, 0, static_cast<float>(Screen::width()) / s, static_cast<float>(Screen::height()) / s};
}

// Leaves here too, for a canvas destroyed without being disabled first.
Canvas::~Canvas() { LiveSet<Canvas>::Leave(*this); }
void Canvas::OnEnable() { LiveSet<Canvas>::Join(*this); }
void Canvas::OnDisable() { LiveSet<Canvas>::Leave(*this); }

}  // namespace platform
