/*
 * Turns strings into white RGBA textures and keeps them for as long as they are being drawn. Get
 * looks up the text with its size, wrap width and alignment, and on a miss renders it with a font
 * opened once per size. EndFrame advances the frame counter that Get stamps on entries, so it must
 * run once per frame for ageing to work.
 */
#include "platform/render/gl/TextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "platform/core/Log.h"

namespace platform::gl {

namespace {
constexpr long long kKeepTextFrames = 120;  // a string not drawn for two seconds is rendered again
constexpr int kMaxPixelSize = 512;
}  // namespace

TextCache::TextCache(std::string fontPath) : fontPath_(std::move(fontPath)) {
  ttfReady_ = TTF_WasInit() > 0 || TTF_Init() == 0;
  if (!ttfReady_) Log::Error(std::string("render: SDL_ttf did not start: ") + TTF_GetError());
}

TextCache::~TextCache() {
  entries_.clear();
  for (auto& [size, font] : fonts_) TTF_CloseFont(font);
}

// Names are dropped before the entries are erased; otherwise each Texture destructor would delete
// a name belonging to a lost context. Fonts stay open, as they hold no GL objects.
void TextCache::Abandon() {
  for (auto& [key, e] : entries_) e.texture.Abandon();
  entries_.clear();
}

TTF_Font* TextCache::Font(int pixelSize) {
  if (auto it = fonts_.find(pixelSize); it != fonts_.end()) return it->second;
  TTF_Font* font = ttfReady_ ? TTF_OpenFont(fontPath_.c_str(), pixelSize) : nullptr;
  if (!font) {
    if (!warned_)
      Log::Error("render: " + fontPath_ + ": cannot open the font (" + TTF_GetError() + "); texts are not drawn");
    warned_ = true;
    return nullptr;
  }
  fonts_[pixelSize] = font;
  return font;
}

// The pointer stays good until EndFrame or Abandon removes the entry; adding other texts does not
// move map nodes.
const Texture* TextCache::Get(const std::string& text, int pixelSize, int wrapWidth, Align align, Ink* ink) {
  if (text.empty()) return nullptr;
  pixelSize = std::clamp(pixelSize, 1, kMaxPixelSize);
  const Key key{text, pixelSize, std::max(wrapWidth, 0), static_cast<int>(align)};
  if (auto it = entries_.find(key); it != entries_.end()) {
    it->second.lastUsed = frame_;
    if (ink) *ink = it->second.ink;
    return &it->second.texture;
  }
  TTF_Font* font = Font(pixelSize);
  if (!font) return nullptr;
  TTF_SetFontWrappedAlign(font, align == Align::Left     ? TTF_WRAPPED_ALIGN_LEFT
                                : align == Align::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                         : TTF_WRAPPED_ALIGN_RIGHT);
  SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                         static_cast<Uint32>(std::max(wrapWidth, 0)));
  if (!rendered) return nullptr;
  // RGBA32 means the bytes R, G, B, A in memory on any machine, which is what Upload expects and
  // puts alpha at byte 3.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rendered);
  if (!rgba) return nullptr;
  Entry& e = entries_[key];
  e.lastUsed = frame_;
  const auto* pixels = static_cast<const std::uint8_t*>(rgba->pixels);
  int first = rgba->w, last = -1;
  for (int y = 0; y < rgba->h; ++y)
    for (int x = 0; x < rgba->w; ++x)
      if (pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch) + static_cast<std::size_t>(x) * 4 +
                 3]) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
  // Ink in columns 3 to 10 gives left 3 and width 8; a text of spaces leaves last at -1 and gets
  // width 0.
  e.ink = last >= first ? Ink{first, last - first + 1} : Ink{0, 0};
  if (ink) *ink = e.ink;
  e.texture.Upload(rgba->w, rgba->h, pixels, rgba->pitch / 4);
  SDL_FreeSurface(rgba);
  ++renders_;
  return &e.texture;
}

void TextCache::EndFrame() {
  // A text last drawn in frame 10 survives the end of frame 130 and goes at the end of frame 131.
  for (auto it = entries_.begin(); it != entries_.end();)
    it = frame_ - it->second.lastUsed > kKeepTextFrames ? entries_.erase(it) : std::next(it);
  ++frame_;
}

}  // namespace platform::gl
