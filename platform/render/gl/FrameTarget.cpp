/*
 * Owns the offscreen buffers a frame is drawn into and passes the finished picture to the screen
 * or to memory. Drawing goes to the multisampled buffer when there is one; its colour is then
 * resolved into the single-sampled buffer, which both the screen copy and the read-back use. The
 * dirty flag joins the two halves: unless drawing was marked, the resolve returns at once and
 * readers get the picture resolved before. Ensure has to succeed before the rest is of use, and
 * the GL context must be current throughout.
 */
#include "platform/render/gl/FrameTarget.h"

#include <algorithm>
#include <cstring>

namespace platform::gl {

FrameTarget::~FrameTarget() { Release(); }

void FrameTarget::Release() {
  const GLuint fbos[] = {msaaFbo_, fbo_};
  const GLuint rbs[] = {msaaColor_, msaaDepth_, color_, depth_};
  // GL silently ignores the name 0, so this also works on a target that was never created, is half
  // built or has no multisampled part.
  glDeleteFramebuffers(2, fbos);
  glDeleteRenderbuffers(4, rbs);
  msaaFbo_ = msaaColor_ = msaaDepth_ = fbo_ = color_ = depth_ = 0;
  width_ = height_ = samples_ = 0;
}

bool FrameTarget::Ensure(int width, int height, int samples, std::string& error) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  GLint maxSamples = 1;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // Clamped before the comparison below: if 16 samples are asked for and the driver allows 8, 8 is
  // stored, and the same request next frame still matches instead of rebuilding.
  samples = std::clamp(samples, 1, std::max(1, static_cast<int>(maxSamples)));
  if (width == width_ && height == height_ && samples == samples_ && fbo_) return true;
  Release();
  width_ = width;
  height_ = height;
  samples_ = samples;

  auto makeFbo = [&](GLuint& fbo, GLuint& color, GLuint& depth, int n) {
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  };
  // A count of 0 asks for single-sampled storage. With samples_ at 1 this is the only buffer, and
  // drawing goes straight into it.
  bool ok = makeFbo(fbo_, color_, depth_, 0);
  if (ok && samples_ > 1) ok = makeFbo(msaaFbo_, msaaColor_, msaaDepth_, samples_);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    error = "render: the frame buffer could not be created at " + std::to_string(width) + "x" + std::to_string(height);
    // Also zeroes the stored size and names, so the next call tries again rather than taking the
    // early return.
    Release();
  }
  return ok;
}

void FrameTarget::BindForDrawing() const {
  glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_ ? msaaFbo_ : fbo_);
  glViewport(0, 0, width_, height_);
}

void FrameTarget::Resolve() {
  if (!dirty_) return;
  dirty_ = false;
  if (!msaaFbo_) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_);
  // A multisample resolve needs source and destination rectangles of the same size, so scaling is
  // left to BlitToScreen.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void FrameTarget::BlitToScreen(int screenWidth, int screenHeight) {
  Resolve();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, screenWidth, screenHeight, GL_COLOR_BUFFER_BIT,
                    screenWidth == width_ && screenHeight == height_ ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<unsigned char> FrameTarget::ReadRgb() {
  Resolve();
  const std::size_t row = static_cast<std::size_t>(width_) * 3;
  std::vector<unsigned char> pixels(row * static_cast<std::size_t>(height_));
  if (pixels.empty()) return pixels;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);  // rows of width × 3 bytes are not 4-byte aligned
  glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // GL's first row is the bottom one; images start at the top.
  std::vector<unsigned char> swap(row);
  // Swaps rows from both ends towards the middle: with 5 rows, 0 and 4 then 1 and 3 change places,
  // and row 2 stays.
  for (int y = 0; y < height_ / 2; ++y) {
    unsigned char* a = pixels.data() + static_cast<std::size_t>(y) * row;
    unsigned char* b = pixels.data() + static_cast<std::size_t>(height_ - 1 - y) * row;
    std::memcpy(swap.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, swap.data(), row);
  }
  return pixels;
}

}  // namespace platform::gl
