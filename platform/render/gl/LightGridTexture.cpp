/*
 * Copies a light grid's masks into an integer texture for a shader to fetch. Storage is allocated
 * again only when the grid's size changes; otherwise the texels are overwritten in place.
 */
#include "platform/render/gl/LightGridTexture.h"

namespace platform::gl {

LightGridTexture::~LightGridTexture() {
  if (id_) glDeleteTextures(1, &id_);
}

void LightGridTexture::Upload(const LightGrid& grid, int unit) {
  // Stands in for an empty grid as a single cell with no bits set, so the texture still has valid
  // storage.
  static const std::uint8_t kNone = 0;
  const bool empty = grid.masks().empty();
  const int w = empty ? 1 : grid.width(), h = empty ? 1 : grid.height();
  const std::uint8_t* data = empty ? &kNone : grid.masks().data();
  glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
  if (!id_) {
    glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_2D, id_);
    // Integer texels are fetched, never filtered.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  glBindTexture(GL_TEXTURE_2D, id_);
  // This setting belongs to the whole context, so it is put back afterwards. At an alignment of 4,
  // a row of 5 masks would be read as 8 bytes.
  GLint alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // rows of single bytes
  if (w != width_ || h != height_) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8UI, w, h, 0, GL_RED_INTEGER, GL_UNSIGNED_BYTE, data);
    width_ = w;
    height_ = h;
  } else {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RED_INTEGER, GL_UNSIGNED_BYTE, data);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace platform::gl
