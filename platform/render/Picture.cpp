/*
 * Draws shapes and text into a surface in memory, to be read back by pixel or saved as PNG. Create
 * makes the surface and its software renderer and paints the background; rectangles go straight to
 * the renderer, while circles, fans and lines are broken into triangles that share one path. SDL
 * may queue draws, so whatever reads the surface flushes the renderer first. Impl owns the SDL
 * handles and the fonts opened along the way.
 */
#include "platform/render/Picture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace platform {

namespace {

// Clamps before scaling, so an overbright 1.5 becomes 255 instead of wrapping; 0.5 gives 127.5,
// which rounds to 128.
Uint8 Byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
SDL_Color ToSdl(Color c) { return SDL_Color{Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}; }

}  // namespace

// SDL's software renderer drawing into a surface of our own: no video subsystem is started.
struct Picture::Impl {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::string fontPath;
  bool ttfStarted = false;
  std::map<int, TTF_Font*> fonts;  // by pixel size; null where it could not be opened
  // Scratch space for Triangles, kept between calls to reuse its memory.
  std::vector<SDL_Vertex> vertices;

  // Order matters: fonts close before the library stops, and the renderer goes before the surface
  // it draws into. Null checks let this also clean up after a Create that failed partway.
  ~Impl() {
    for (auto& [size, font] : fonts)
      if (font) TTF_CloseFont(font);
    if (ttfStarted) TTF_Quit();  // counted: it stops only with the last user
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }

  // Opens each size once and remembers the result, failures included, so a font that would not
  // open is not tried again at that size. The cache keeps ownership of the returned font.
  TTF_Font* Font(int size) {
    if (auto it = fonts.find(size); it != fonts.end()) return it->second;
    if (!ttfStarted) ttfStarted = TTF_Init() == 0;
    TTF_Font* font = ttfStarted ? TTF_OpenFont(fontPath.c_str(), size) : nullptr;
    fonts[size] = font;
    return font;
  }

  void Triangles(std::span<const Vector2> corners, Color color) {
    const SDL_Color c = ToSdl(color);
    vertices.clear();
    // A corner left over after the last whole triangle is dropped.
    for (std::size_t i = 0; i < corners.size() / 3 * 3; ++i)
      vertices.push_back(SDL_Vertex{SDL_FPoint{corners[i].x, corners[i].y}, c, SDL_FPoint{0, 0}});
    if (!vertices.empty())
      SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
  }
};

std::unique_ptr<Picture> Picture::Create(const PictureSettings& settings, std::string& error) {
  if (settings.width < 1 || settings.height < 1 || settings.width > kMaxSide || settings.height > kMaxSide) {
    error = "a picture of " + std::to_string(settings.width) + "x" + std::to_string(settings.height) +
            " pixels: each side must be 1 to " + std::to_string(kMaxSide);
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->fontPath = settings.fontPath;
  impl->surface = SDL_CreateRGBSurfaceWithFormat(0, settings.width, settings.height, 32, SDL_PIXELFORMAT_RGBA32);
  if (impl->surface) impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
  // Covers both failures, since the renderer stays null when the surface could not be made.
  if (!impl->renderer) {
    error = std::string("cannot make a picture: ") + SDL_GetError();
    return nullptr;
  }
  // Set once for the filled rectangles and untextured triangles drawn later. The clear below
  // ignores blending, so a translucent background is stored with its alpha as given.
  SDL_SetRenderDrawBlendMode(impl->renderer, SDL_BLENDMODE_BLEND);
  const SDL_Color b = ToSdl(settings.background);
  SDL_SetRenderDrawColor(impl->renderer, b.r, b.g, b.b, b.a);
  SDL_RenderClear(impl->renderer);
  return std::unique_ptr<Picture>(new Picture(std::move(impl)));
}

Picture::Picture(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Picture::~Picture() = default;

int Picture::width() const { return impl_->surface->w; }
int Picture::height() const { return impl_->surface->h; }

void Picture::FillRect(Vector2 min, Vector2 size, Color color) {
  const SDL_Color c = ToSdl(color);
  SDL_SetRenderDrawColor(impl_->renderer, c.r, c.g, c.b, c.a);
  const SDL_FRect rect{min.x, min.y, size.x, size.y};
  SDL_RenderFillRectF(impl_->renderer, &rect);
}

void Picture::FillTriangles(std::span<const Vector2> corners, Color color) { impl_->Triangles(corners, color); }

// Joins the first point to each following pair, so n points give n - 2 triangles and fewer than
// three draw nothing. The outline should be convex, or at least wholly visible from points[0];
// otherwise triangles spill outside it or overlap and blend twice.
void Picture::FillFan(std::span<const Vector2> points, Color color) {
  std::vector<Vector2> corners;
  for (std::size_t i = 1; i + 1 < points.size(); ++i)
    corners.insert(corners.end(), {points[0], points[i], points[i + 1]});
  impl_->Triangles(corners, color);
}

void Picture::FillCircle(Vector2 centre, float radius, Color color) {
  // Written as a negation so that NaN is turned away too.
  if (!(radius > 0.0f)) return;
  // Enough sides that the edge stays within about a quarter pixel of round.
  const int sides =
      std::clamp(static_cast<int>(std::ceil(Mathf::PI / std::acos(std::max(0.0f, 1.0f - 0.25f / radius)))), 8, 256);
  std::vector<Vector2> fan = {centre};
  // With n sides the edge strays inward by radius * (1 - cos(pi / n)), which the formula above
  // solves for 0.25. Radius 100 gives acos(0.9975), about 0.0707, so 44.4 rounds up to 45 sides;
  // tiny circles get 8. The loop includes i == sides to repeat the first rim point and close the
  // circle.
  for (int i = 0; i <= sides; ++i) {
    const float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(sides);
    fan.push_back(centre + radius * Vector2(std::cos(a), std::sin(a)));
  }
  FillFan(fan, color);
}

void Picture::Line(Vector2 a, Vector2 b, float width, Color color) {
  const Vector2 d = b - a;
  const float length = std::sqrt(d.x * d.x + d.y * d.y);
  if (!(length > 0.0f) || !(width > 0.0f)) return;
  // Half the width, at right angles to the line. From (0, 0) to (10, 0) with width 2, side is (0,
  // 1), so the quad spans y from -1 to 1 and ends flush at both points.
  const Vector2 side = Vector2(-d.y, d.x) / length * (width / 2.0f);
  const Vector2 corners[] = {a + side, b + side, b - side, a + side, b - side, a - side};
  impl_->Triangles(corners, color);
}

bool Picture::Text(Vector2 at, const std::string& text, int size, Color color) {
  TTF_Font* font = impl_->Font(size);
  if (!font) return false;
  // Tested after the font, so empty text still reports a font that cannot be opened.
  if (text.empty()) return true;
  SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, text.c_str(), ToSdl(color));
  if (!glyphs) return false;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(impl_->renderer, glyphs);
  if (texture) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    const SDL_FRect where{at.x, at.y, static_cast<float>(glyphs->w), static_cast<float>(glyphs->h)};
    SDL_RenderCopyF(impl_->renderer, texture, nullptr, &where);
    // The software renderer draws when flushed: the texture must outlive the copy.
    SDL_RenderFlush(impl_->renderer);
    SDL_DestroyTexture(texture);
  }
  SDL_FreeSurface(glyphs);
  return texture != nullptr;
}

// Uses the same cached font as Text, so the measured size matches what is drawn; zero when the
// font or the measuring fails.
Vector2 Picture::TextSize(const std::string& text, int size) {
  TTF_Font* font = impl_->Font(size);
  int w = 0, h = 0;
  if (!font || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return Vector2(0.0f);
  return Vector2(static_cast<float>(w), static_cast<float>(h));
}

Color Picture::PixelAt(int x, int y) const {
  SDL_RenderFlush(impl_->renderer);
  const SDL_Surface* s = impl_->surface;
  if (x < 0 || y < 0 || x >= s->w || y >= s->h) return Color{0, 0, 0, 0};
  // RGBA32 puts the bytes in r, g, b, a order on every platform. Rows are stepped by pitch, which
  // is in bytes and may exceed width * 4.
  const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
  return Color{p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool Picture::SavePng(const std::string& path, std::string& error) const {
  // Without the flush, draws still queued would be absent from the saved image.
  SDL_RenderFlush(impl_->renderer);
  if (IMG_SavePNG(impl_->surface, path.c_str()) == 0) return true;
  error = path + ": cannot write the PNG (" + std::string(IMG_GetError()) + ")";
  return false;
}

}  // namespace platform
