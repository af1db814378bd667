#pragma once
// An RGBA texture on the GPU, owned; made from rows of pixels, top row first.
#include <epoxy/gl.h>

#include <cstdint>

namespace platform::gl {

class Texture {
 public:
  Texture() = default;
  ~Texture();
  Texture(Texture&& other) noexcept;
  Texture& operator=(Texture&& other) noexcept;
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  /// rowPixels: pixels from one row's start to the next (at least width).
  void Upload(int width, int height, const std::uint8_t* rgba, int rowPixels, bool smooth = true);
  void Bind() const { glBindTexture(GL_TEXTURE_2D, id_); }
  /// Forget the name without deleting it (the context is gone).
  void Abandon() { id_ = 0; }
  bool valid() const { return id_ != 0; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  GLuint id_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace platform::gl
