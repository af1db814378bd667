#pragma once
// The offscreen framebuffer every frame is drawn into: multisampled, resolved for the screen and screenshots.
#include <epoxy/gl.h>

#include <string>
#include <vector>

namespace platform::gl {

class FrameTarget {
 public:
  FrameTarget() = default;
  ~FrameTarget();
  FrameTarget(const FrameTarget&) = delete;
  FrameTarget& operator=(const FrameTarget&) = delete;

  /// (Re)creates the buffers when the size or sample count changed; false with a reason.
  bool Ensure(int width, int height, int samples, std::string& error);
  /// Binds the buffer drawing goes to, with the viewport set.
  void BindForDrawing() const;
  /// Makes the single-sampled copy current (after multisampled drawing).
  void Resolve();
  /// Copies the resolved frame to the window's framebuffer, scaled to its size.
  void BlitToScreen(int screenWidth, int screenHeight);
  /// The resolved frame as RGB rows, top row first.
  std::vector<unsigned char> ReadRgb();

  int width() const { return width_; }
  int height() const { return height_; }
  bool drawnSinceResolve() const { return dirty_; }
  void MarkDrawn() { dirty_ = true; }

 private:
  void Release();

  int width_ = 0, height_ = 0, samples_ = 0;
  GLuint msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
  GLuint fbo_ = 0, color_ = 0, depth_ = 0;
  bool dirty_ = false;
};

}  // namespace platform::gl
