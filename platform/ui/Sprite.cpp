#include "platform/ui/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/core/Assets.h"

namespace platform {
namespace {

// A file bigger than this is not an icon or a texture we would draw.
constexpr std::size_t kMaxFileBytes = 64u << 20;

}  // namespace

Sprite::Sprite(int width, int height, std::vector<std::uint8_t> rgba, std::string name)
    : width_(width), height_(height), pixels_(std::move(rgba)), name_(std::move(name)) {}

std::shared_ptr<Sprite> Sprite::FromPixels(int width, int height, std::vector<std::uint8_t> rgba, std::string& error,
                                           std::string name) {
  if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide) {
    error = "sprite size " + std::to_string(width) + "x" + std::to_string(height) + " is out of range";
    return nullptr;
  }
  const std::size_t expected = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
  if (rgba.size() != expected) {
    error = "sprite of " + std::to_string(width) + "x" + std::to_string(height) + " needs " + std::to_string(expected) +
            " bytes of RGBA, got " + std::to_string(rgba.size());
    return nullptr;
  }
  return std::make_shared<Sprite>(width, height, std::move(rgba), std::move(name));
}

std::shared_ptr<Sprite> Sprite::Decode(std::span<const std::uint8_t> bytes, std::string& error, std::string name) {
  if (bytes.empty()) {
    error = "empty image data";
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    error = std::string("cannot read image data: ") + SDL_GetError();
    return nullptr;
  }
  SDL_Surface* decoded = IMG_Load_RW(rw, 1);
  if (!decoded) {
    error = std::string("cannot decode image: ") + IMG_GetError();
    return nullptr;
  }
  // One layout for every source format: bytes R, G, B, A in memory order.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(decoded);
  if (!rgba) {
    error = std::string("cannot convert image: ") + SDL_GetError();
    return nullptr;
  }
  std::shared_ptr<Sprite> sprite;
  if (rgba->w > MaxSide || rgba->h > MaxSide) {
    error = "image of " + std::to_string(rgba->w) + "x" + std::to_string(rgba->h) + " is too large";
  } else {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    const std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
    for (int y = 0; y < rgba->h; ++y)
      std::memcpy(pixels.data() + static_cast<std::size_t>(y) * row,
                  src + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch), row);
    SDL_UnlockSurface(rgba);
    sprite = std::make_shared<Sprite>(rgba->w, rgba->h, std::move(pixels), std::move(name));
  }
  SDL_FreeSurface(rgba);
  return sprite;
}

void Sprite::PrepareDecoder() {
  // SDL_image sets up each format on first use without a lock; once set up, decoding only reads.
  IMG_Init(IMG_INIT_PNG);
}

void Sprite::EndDecoderThread() { SDL_TLSCleanup(); }

std::shared_ptr<Sprite> Sprite::LoadFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the image";
    return nullptr;
  }
  std::vector<std::uint8_t> bytes;
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.insert(bytes.end(), buffer, buffer + in.gcount());
    if (bytes.size() > kMaxFileBytes) {
      error = path + ": image file too large";
      return nullptr;
    }
  }
  std::string reason;
  auto sprite = Decode(bytes, reason, path);
  if (!sprite) error = path + ": " + reason;
  return sprite;
}

void Sprite::RegisterAssetLoader() {
  if (Assets::HasLoader(AssetKind)) return;
  Assets::RegisterLoader(AssetKind, [](const std::string& path, std::string& error) -> std::shared_ptr<void> {
    return LoadFile(path, error);
  });
}

std::uint32_t Sprite::PixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  const std::size_t i =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
  return (std::uint32_t{pixels_[i]} << 24) | (std::uint32_t{pixels_[i + 1]} << 16) |
         (std::uint32_t{pixels_[i + 2]} << 8) | std::uint32_t{pixels_[i + 3]};
}

}  // namespace platform
