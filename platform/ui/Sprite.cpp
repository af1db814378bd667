#include "platform/ui/Sprite.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>
#include <fstream>
#include <iterator>

#include "platform/core/Assets.h"

namespace platform {
namespace {

// A file bigger than this is not an icon or a texture we would draw.
constexpr std::size_t kMaxFileBytes = 64u << 20;

bool SidesFit(long width, long height, std::string& error) {
  if (width > 0 && height > 0 && width <= Sprite::MaxSide && height <= Sprite::MaxSide) return true;
  error = "image of " + std::to_string(width) + "x" + std::to_string(height) + " is outside 1.." +
          std::to_string(Sprite::MaxSide) + " pixels on a side";
  return false;
}

// libpng's own reader: it reads the header first and reports faults as text, printing nothing.
std::shared_ptr<Sprite> DecodePng(std::span<const std::uint8_t> bytes, std::string& error, std::string name) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    error = std::string("cannot decode image: ") + image.message;
    png_image_free(&image);
    return nullptr;
  }
  if (!SidesFit(image.width, image.height, error)) {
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

// The sides a JPEG declares in its frame header, found by walking its markers; none when the
// bytes are not a JPEG or end before a frame header.
std::optional<std::pair<long, long>> JpegSides(std::span<const std::uint8_t> b) {
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
  const auto word = [&](std::size_t at) { return static_cast<long>(b[at]) << 8 | static_cast<long>(b[at + 1]); };
  std::size_t i = 2;
  while (i + 4 <= b.size()) {
    if (b[i] != 0xFF) return std::nullopt;
    const std::uint8_t marker = b[i + 1];
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // markers without a length
      i += 2;
      continue;
    }
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (i + 9 > b.size()) return std::nullopt;
      return std::pair{word(i + 7), word(i + 5)};  // height comes first
    }
    if (marker == 0xDA || marker == 0xD9) return std::nullopt;  // image data or the end before any frame
    i += 2 + static_cast<std::size_t>(word(i + 2));
  }
  return std::nullopt;
}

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
  // The sides come from the header, so that a few bytes declaring a huge image cost nothing.
  if (png_sig_cmp(bytes.data(), 0, std::min<std::size_t>(bytes.size(), 8)) == 0)
    return DecodePng(bytes, error, std::move(name));
  const auto sides = JpegSides(bytes);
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
