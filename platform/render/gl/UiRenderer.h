#pragma once
// The UI pass over the 3D view: images (plain, sprite, filled), texts, joysticks and the stats overlay.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/gl/Program.h"
#include "platform/render/gl/TextCache.h"
#include "platform/render/gl/Texture.h"
#include "platform/ui/Rect.h"

namespace platform {
class Engine;
class Sprite;
}  // namespace platform

namespace platform::gl {

class UiRenderer {
 public:
  /// Rectangles, in screen pixels with the origin at the top left.
  struct Quad {
    Rect rect;
    Rect uv{0, 0, 1, 1};
    Color color;
    const Texture* texture = nullptr;
    bool alphaTexture = false;
    int fillMethod = 0;  // 0 none, 3 radial (horizontal and vertical fills crop the quad)
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1;
    Rect fillRect;  // the whole image a radial fill is a pie of
    bool round = false;
    float border = 0;  // pixels just inside the edge drawn in borderColor
    Color borderColor{0, 0, 0, 0};
  };

  explicit UiRenderer(std::string fontPath);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;
  bool Init(std::string& error);
  /// Draws every live UI element of the engine's canvases into the bound framebuffer.
  void Draw(const Engine& engine, int width, int height);
  /// A line of text at a pixel position (top left), for overlays.
  void DrawLabel(const std::string& text, float x, float y, int pixelSize, Color color, Color background);
  void EndFrame();
  void Abandon();

  TextCache& texts() { return texts_; }
  int quadsDrawn() const { return quads_; }

 private:
  void Begin(int width, int height);
  void Emit(const Quad& q);
  const Texture* SpriteTexture(const std::shared_ptr<Sprite>& sprite);

  Program program_;
  GLuint vao_ = 0, vbo_ = 0;
  TextCache texts_;
  struct SpriteEntry {
    std::weak_ptr<Sprite> sprite;
    Texture texture;
  };
  std::unordered_map<const Sprite*, SpriteEntry> sprites_;
  int width_ = 1, height_ = 1;
  int quads_ = 0;
  struct Locations {
    GLint screen, texture, textured, color, rect, fillMethod, fillOrigin, fillAmount, clockwise, round, border,
        borderColor;
  } u_{};
};

}  // namespace platform::gl
