/*
 * Builds sprites from raw pixels, encoded bytes or files, and reads single pixels back. LoadFile
 * passes a file's bytes to FromEncoded, which uses the installed decoder or, without one,
 * FromHeader. A header-only sprite knows its size and keeps the encoded bytes; pixels() decodes
 * them later if a decoder has been installed by then. Failures come back as nullptr with a reason
 * in the error string.
 */
#include "platform/ui/Sprite.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>

#include "platform/core/Assets.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

// A file bigger than this is not an icon or a texture we would draw.
constexpr std::size_t kMaxFileBytes = 64u << 20;

// These three hooks are shared by the whole process and replaced together by UseDecoder; a null
// one means its step is skipped.
Sprite::Decoder gDecoder = nullptr;
void (*gPrepare)() = nullptr;
void (*gEndThread)() = nullptr;

// Does no bounds check: the caller must know that at + 4 bytes exist. Bytes 00 00 01 00 give 256.
std::uint32_t BigEndian32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 |
         std::uint32_t{b[at + 3]};
}

// The sides a PNG declares in its first chunk, which must be its header.
std::optional<std::pair<long, long>> PngSides(std::span<const std::uint8_t> b) {
  static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // 24 bytes cover the 8-byte signature, the chunk's length and type, and the width and height, so
  // the reads below stay inside.
  if (b.size() < 24 || std::memcmp(b.data(), kSignature, sizeof kSignature) != 0) return std::nullopt;
  // An IHDR chunk has 13 bytes of data; its type name sits after the 4-byte length, at offset 12.
  if (BigEndian32(b, 8) != 13 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) return std::nullopt;
  return std::pair{static_cast<long>(BigEndian32(b, 16)), static_cast<long>(BigEndian32(b, 20))};
}

// The sides a JPEG declares in its frame header, found by walking its markers; none when the
// bytes are not a JPEG or end before a frame header.
std::optional<std::pair<long, long>> JpegSides(std::span<const std::uint8_t> b) {
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
  // Two bytes, high one first: 02 80 gives 640. Each caller checks the bounds beforehand.
  const auto word = [&](std::size_t at) { return static_cast<long>(b[at]) << 8 | static_cast<long>(b[at + 1]); };
  // Needs four bytes left, the marker and a length, so both can be read without another check.
  // Each branch returns or moves i forward, so the walk ends.
  for (std::size_t i = 2; i + 4 <= b.size();) {
    if (b[i] != 0xFF) return std::nullopt;
    const std::uint8_t marker = b[i + 1];
    if (marker == 0xFF) {  // fill byte
      // Moves by one byte only, because the next 0xFF may be the one that starts the real marker.
      ++i;
    } else if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {  // markers without a length
      i += 2;
    } else if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      // Marker 2, length 2, precision 1, height 2 and width 2 make 9 bytes. C4, C8 and CC are left
      // out above because they are not frame headers, though they lie in the same range.
      if (i + 9 > b.size()) return std::nullopt;
      return std::pair{word(i + 7), word(i + 5)};  // the height comes first
    } else if (marker == 0xDA || marker == 0xD9) {
      return std::nullopt;  // image data, or the end, before any frame header
    } else {
      // The stored length counts its own two bytes but not the marker: a length of 16 moves on by
      // 18.
      i += 2 + static_cast<std::size_t>(word(i + 2));
    }
  }
  return std::nullopt;
}

}  // namespace

Sprite::Sprite(int width, int height, std::vector<std::uint8_t> rgba, std::string name)
    : width_(width), height_(height), pixels_(std::move(rgba)), name_(std::move(name)) {}

std::shared_ptr<Sprite> Sprite::FromPixels(int width, int height, std::vector<std::uint8_t> rgba, std::string& error,
                                           std::string name) {
  // Checked before the multiplication, so the byte count is at most 8192 * 8192 * 4 = 268435456.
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

bool Sprite::SidesFit(long width, long height, std::string& error) {
  if (width > 0 && height > 0 && width <= MaxSide && height <= MaxSide) return true;
  error = "image of " + std::to_string(width) + "x" + std::to_string(height) + " is outside 1.." +
          std::to_string(MaxSide) + " pixels on a side";
  return false;
}

std::optional<std::pair<long, long>> Sprite::PngHeaderSides(std::span<const std::uint8_t> bytes) {
  return PngSides(bytes);
}

std::optional<std::pair<long, long>> Sprite::HeaderSides(std::span<const std::uint8_t> bytes) {
  // PNG is tried first; each reader rejects foreign signatures, so the order doesn't change the
  // answer.
  if (auto sides = PngSides(bytes)) return sides;
  return JpegSides(bytes);
}

std::shared_ptr<Sprite> Sprite::FromHeader(std::vector<std::uint8_t> bytes, std::string& error, std::string name) {
  if (bytes.empty()) {
    error = "empty image data";
    return nullptr;
  }
  const auto sides = HeaderSides(bytes);
  if (!sides) {
    error = "cannot decode image: not a PNG or JPEG image";
    return nullptr;
  }
  const auto [width, height] = *sides;
  // Must come before the casts to int below, which rely on sides of at most MaxSide.
  if (!SidesFit(width, height, error)) return nullptr;
  auto sprite = std::make_shared<Sprite>(static_cast<int>(width), static_cast<int>(height), std::vector<std::uint8_t>{},
                                         std::move(name));
  // The empty pixels_ beside a filled encoded_ is what tells pixels() that decoding is still due.
  sprite->encoded_ = std::move(bytes);
  return sprite;
}

std::shared_ptr<Sprite> Sprite::FromEncoded(std::vector<std::uint8_t> bytes, std::string& error, std::string name) {
  // Where something draws, the pixels are decoded (and a broken image refused) at once; a headless
  // run reads only the sides its header declares.
  if (gDecoder) return gDecoder(bytes, error, std::move(name));
  return FromHeader(std::move(bytes), error, std::move(name));
}

void Sprite::UseDecoder(Decoder decoder, void (*prepare)(), void (*endThread)()) {
  // All three are overwritten, so leaving out prepare or endThread clears an earlier hook.
  gDecoder = decoder;
  gPrepare = prepare;
  gEndThread = endThread;
}

void Sprite::PrepareDecoder() {
  if (gPrepare) gPrepare();
}

void Sprite::EndDecoderThread() {
  if (gEndThread) gEndThread();
}

const std::vector<std::uint8_t>& Sprite::pixels() const {
  // Without a decoder the encoded bytes are kept, so a later call can still decode them.
  if (pixels_.empty() && !encoded_.empty() && gDecoder) {
    std::string error;
    // The decoded size must equal the header's, since width() and height() have already been
    // reported and PixelAt indexes with them.
    if (auto decoded = gDecoder(encoded_, error, name_);
        decoded && decoded->width_ == width_ && decoded->height_ == height_)
      pixels_ = std::move(decoded->pixels_);
    else
      Log::Warning("Sprite " + name_ + ": " + (error.empty() ? "its pixels do not match its header" : error));
    // Also cleared after a failure, so the warning is logged once and later calls return the empty
    // pixels at once.
    encoded_.clear();  // decoded, or refused once
  }
  return pixels_;
}

std::shared_ptr<Sprite> Sprite::LoadFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the image";
    return nullptr;
  }
  std::vector<std::uint8_t> bytes;
  char buffer[65536];
  // The last block usually comes up short and fails the read, so gcount() is what keeps its bytes
  // from being lost.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.insert(bytes.end(), buffer, buffer + in.gcount());
    // Tested after each block, so an oversized file is dropped soon after passing 64 MiB, not read
    // to its end.
    if (bytes.size() > kMaxFileBytes) {
      error = path + ": image file too large";
      return nullptr;
    }
  }
  std::string reason;
  // The path becomes the sprite's name, which a later decoding warning shows.
  auto sprite = FromEncoded(std::move(bytes), reason, path);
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
  // Fetched before the range check, so even a point outside the image can trigger the first
  // decode.
  const std::vector<std::uint8_t>& rgba = pixels();
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || rgba.empty()) return 0;
  // In an image 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
  const std::size_t i =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
  // Red goes in the top byte and alpha in the lowest: opaque red is 0xFF0000FF.
  return (std::uint32_t{rgba[i]} << 24) | (std::uint32_t{rgba[i + 1]} << 16) | (std::uint32_t{rgba[i + 2]} << 8) |
         std::uint32_t{rgba[i + 3]};
}

}  // namespace platform
