#pragma once
// The sides a PNG declares in its header, read before anything is decoded.
#include <cstdint>
#include <optional>
#include <span>

namespace platform {

struct PngHeader {
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  /// The signature and the IHDR chunk's sides; nothing when the bytes do not start like a PNG.
  static std::optional<PngHeader> Read(std::span<const std::uint8_t> bytes);
};

}  // namespace platform
