#pragma once
// A picture drawn in memory with no window or display: filled shapes, lines and text, blended by
// their alpha, saved as a PNG. For tools that draw diagrams (a level seen from above).
#include <memory>
#include <span>
#include <string>

#include "platform/core/Math.h"

namespace platform {

struct PictureSettings {
  /// Pixels, 1 to kMaxSide each.
  int width = 640;
  int height = 360;
  Color background{1, 1, 1, 1};
  /// The font of Text (fonts-dejavu-core); a picture without it draws shapes only.
  std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
};

class Picture {
 public:
  static constexpr int kMaxSide = 16384;

  /// A picture filled with the background; nullptr and a one-line error for a size out of range
  /// or when SDL cannot make it.
  static std::unique_ptr<Picture> Create(const PictureSettings& settings, std::string& error);
  ~Picture();
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  int width() const;
  int height() const;

  // Coordinates are pixels from the top-left corner, x to the right and y down.
  void FillRect(Vector2 min, Vector2 size, Color color);
  /// Every three corners make one triangle.
  void FillTriangles(std::span<const Vector2> corners, Color color);
  /// A polygon that every point sees from the first (a fan, such as a vision cone's).
  void FillFan(std::span<const Vector2> points, Color color);
  void FillCircle(Vector2 centre, float radius, Color color);
  /// A line of the given width in pixels, square at its ends.
  void Line(Vector2 a, Vector2 b, float width, Color color);
  /// Text whose top-left corner is at `at`, `size` pixels tall; false (drawing nothing) when the
  /// font could not be opened.
  bool Text(Vector2 at, const std::string& text, int size, Color color);
  /// Width and height Text would take; zero without the font.
  Vector2 TextSize(const std::string& text, int size);

  /// The colour of one pixel (for tests), alpha included.
  Color PixelAt(int x, int y) const;
  /// Writes the picture as a PNG; false with a one-line error naming the path.
  bool SavePng(const std::string& path, std::string& error) const;

 private:
  struct Impl;
  explicit Picture(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
