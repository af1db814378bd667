/*
 * Keeps one process-wide screen size and safe area, and converts pixel areas to anchors. SetSize
 * replaces the safe area, so it must come before SetSafeArea.
 */
#include "platform/ui/Screen.h"

#include <algorithm>

namespace platform {
namespace {

struct ScreenState {
  int width = Screen::DefaultWidth;
  int height = Screen::DefaultHeight;
  Rect safeArea{0, 0, static_cast<float>(Screen::DefaultWidth), static_cast<float>(Screen::DefaultHeight)};
};

ScreenState& state() {
  // Built on first use, so it is ready even for a caller that runs during static initialisation.
  static ScreenState s;
  return s;
}

}  // namespace

int Screen::width() { return state().width; }
int Screen::height() { return state().height; }
Rect Screen::safeArea() { return state().safeArea; }

void Screen::SetSize(int width, int height) {
  ScreenState& s = state();
  s.width = std::max(width, 1);
  s.height = std::max(height, 1);
  s.safeArea = Rect{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
}

void Screen::SetSafeArea(const Rect& area) { state().safeArea = area; }

void Screen::Reset() { state() = ScreenState{}; }

AnchorRange Screen::AnchorsFor(const Rect& area) {
  // SetSize keeps both sides at 1 or more, so the divisions are defined. At 1280x720, an area from
  // x 64 with width 1152 spans 0.05 to 0.95.
  const auto w = static_cast<float>(width());
  const auto h = static_cast<float>(height());
  return AnchorRange{{area.x / w, area.y / h}, {(area.x + area.width) / w, (area.y + area.height) / h}};
}

}  // namespace platform
