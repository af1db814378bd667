#pragma once
// An image asset: RGBA pixels and their size, decoded from PNG (or JPEG) or made in code; in a
// headless run only its size, read from the file's header.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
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
  /// Part of the image libraries (platform_image, the window module).
  static std::shared_ptr<Sprite> Decode(std::span<const std::uint8_t> bytes, std::string& error, std::string name = {});
  using Decoder = std::shared_ptr<Sprite> (*)(std::span<const std::uint8_t> bytes, std::string& error,
                                              std::string name);
  /// A PNG or JPEG whose sides come from its header, its pixels kept encoded until they are
  /// needed; nullptr with a reason when the header is not one or declares sides out of range.
  static std::shared_ptr<Sprite> FromHeader(std::vector<std::uint8_t> bytes, std::string& error, std::string name = {});
  /// An encoded image (a file's bytes, a downloaded icon): decoded by the decoder in use (a program
  /// that draws: opening a window puts Decode in use), else known by its header only.
  static std::shared_ptr<Sprite> FromEncoded(std::vector<std::uint8_t> bytes, std::string& error,
                                             std::string name = {});
  /// Readies the decoder in use on the calling (main) thread, so that it may then decode on others.
  static void PrepareDecoder();
  /// Frees what the decoder in use left with the calling thread (its error text): the last call of
  /// a thread of one's own that decoded.
  static void EndDecoderThread();
  /// Reads an image file through FromEncoded; nullptr with "PATH: reason" on failure.
  static std::shared_ptr<Sprite> LoadFile(const std::string& path, std::string& error);
  /// The decoder that image files and encoded sprites go through, with what readies it and what
  /// ends a thread of it; none in a headless run.
  static void UseDecoder(Decoder decoder, void (*prepare)() = nullptr, void (*endThread)() = nullptr);
  /// SDL2_image's own readying (its formats set up once, on the main thread) and the end of a
  /// thread that decoded: part of the image libraries, like Decode.
  static void PrepareImageLibrary();
  static void EndImageLibraryThread();
  /// The sides a PNG or JPEG header declares (width, height); none for other bytes.
  static std::optional<std::pair<long, long>> HeaderSides(std::span<const std::uint8_t> bytes);
  /// The same for a PNG alone (downloads take nothing else).
  static std::optional<std::pair<long, long>> PngHeaderSides(std::span<const std::uint8_t> bytes);
  /// True for sides of 1..MaxSide; false with the one-line reason otherwise.
  static bool SidesFit(long width, long height, std::string& error);
  /// Registers the "Sprite" asset loader (idempotent; the UISystem does it).
  static void RegisterAssetLoader();

  int width() const { return width_; }
  int height() const { return height_; }
  /// Decoded on first use where a decoder is in use; empty for a sprite known only by its header.
  const std::vector<std::uint8_t>& pixels() const;
  const std::string& name() const { return name_; }
  /// One pixel as 0xRRGGBBAA, (0, 0) top-left; 0 outside the image.
  std::uint32_t PixelAt(int x, int y) const;

 private:
  int width_;
  int height_;
  mutable std::vector<std::uint8_t> pixels_;
  mutable std::vector<std::uint8_t> encoded_;  // until decoded
  std::string name_;
};

}  // namespace platform
