// Sprite::Decode: the pixels of a PNG (libpng) or JPEG (SDL2_image), and the image library's
// readying for threads. Part of the image libraries (the window module, and the programs that
// link platform_image), never of a headless run.
#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <cstring>

#include "platform/ui/Sprite.h"

namespace platform {
namespace {

// libpng's own reader: it reads the header first and reports faults as text, printing nothing.
std::shared_ptr<Sprite> DecodePng(std::span<const std::uint8_t> bytes, std::string& error, std::string name) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    error = std::string("cannot decode image: ") + image.message;
    png_image_free(&image);
    return nullptr;
  }
  if (!Sprite::SidesFit(image.width, image.height, error)) {
    png_image_free(&image);
    return nullptr;
  }
  image.format = PNG_FORMAT_RGBA;  // 8 bits a channel, straight alpha, rows from the top
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    error = std::string("cannot decode image: ") + image.message;
    png_image_free(&image);
    return nullptr;
  }
  return std::make_shared<Sprite>(static_cast<int>(image.width), static_cast<int>(image.height), std::move(pixels),
                                  std::move(name));
}

}  // namespace

std::shared_ptr<Sprite> Sprite::Decode(std::span<const std::uint8_t> bytes, std::string& error, std::string name) {
  if (bytes.empty()) {
    error = "empty image data";
    return nullptr;
  }
  // The sides come from the header, so that a few bytes declaring a huge image cost nothing.
  if (png_sig_cmp(bytes.data(), 0, std::min<std::size_t>(bytes.size(), 8)) == 0)
    return DecodePng(bytes, error, std::move(name));
  const auto sides = HeaderSides(bytes);  // a JPEG's, the PNG having gone to libpng
  if (!sides) {
    error = "cannot decode image: not a PNG or JPEG image";
    return nullptr;
  }
  if (!SidesFit(sides->first, sides->second, error)) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    error = std::string("cannot read image data: ") + SDL_GetError();
    return nullptr;
  }
  SDL_Surface* decoded = IMG_LoadTyped_RW(rw, 1, "JPG");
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
  if (SidesFit(rgba->w, rgba->h, error)) {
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
