#pragma once
// An image asset: RGBA pixels and their size, decoded from PNG or JPEG, or made in code.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {

class Sprite {
 public:
  static constexpr const char* AssetKind = "Sprite";
  /// Images larger than this on either side are refused, by the sides their header declares.
  static constexpr int MaxSide = 8192;

  /// rgba holds width * height * 4 bytes, rows from the top, 8 bits per channel, straight alpha.
  Sprite(int width, int height, std::vector<std::uint8_t> rgba, std::string name = {});

  /// From pixels made in code; nullptr with a reason when the sizes do not match.
  static std::shared_ptr<Sprite> FromPixels(int width, int height, std::vector<std::uint8_t> rgba, std::string& error,
                                            std::string name = {});
  /// Decodes a PNG or JPEG in memory (a downloaded icon); nullptr with a one-line reason on failure.
  static std::shared_ptr<Sprite> Decode(std::span<const std::uint8_t> bytes, std::string& error, std::string name = {});
  /// Readies the decoder on the calling (main) thread, so that Decode may then run on others.
  static void PrepareDecoder();
  /// Frees what decoding left with the calling thread (the decoder's error text): the last call
  /// of a thread of one's own that decoded.
  static void EndDecoderThread();
  /// Reads and decodes an image file; nullptr with "PATH: reason" on failure.
  static std::shared_ptr<Sprite> LoadFile(const std::string& path, std::string& error);
  /// Registers the "Sprite" asset loader (idempotent; the UISystem does it).
  static void RegisterAssetLoader();

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  const std::string& name() const { return name_; }
  /// One pixel as 0xRRGGBBAA, (0, 0) top-left; 0 outside the image.
  std::uint32_t PixelAt(int x, int y) const;

 private:
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
  std::string name_;
};

}  // namespace platform
