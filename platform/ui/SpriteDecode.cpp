// Sprite::Decode: the pixels of a PNG or JPEG, through SDL2_image, and its readying for threads. Part of the image
// libraries (the window module, and the programs that link platform_image), never of a headless run.
#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/ui/Sprite.h"

namespace platform {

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

void Sprite::PrepareImageLibrary() {
  // SDL_image sets up each format on first use without a lock; once set up, decoding only reads.
  IMG_Init(IMG_INIT_PNG);
}

void Sprite::EndImageLibraryThread() { SDL_TLSCleanup(); }

}  // namespace platform
