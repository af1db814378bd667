/*
 * Reads the width and height a PNG declares from its first 24 bytes, without decoding any pixels,
 * and returns nothing when those bytes do not fit.
 */
#include "platform/net/PngHeader.h"

#include <algorithm>
#include <array>

namespace platform {
namespace {

std::uint32_t BigEndian(std::span<const std::uint8_t> b) {
  return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | std::uint32_t{b[3]};
}

}  // namespace

std::optional<PngHeader> PngHeader::Read(std::span<const std::uint8_t> bytes) {
  // Signature, then the first chunk: length 13, type "IHDR", width, height (each 4 bytes, big-endian).
  static constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  static constexpr std::array<std::uint8_t, 4> kIhdr{'I', 'H', 'D', 'R'};
  // 24 bytes are 8 of signature, 4 of length, 4 of type and 4 for each side; testing the size
  // first keeps the reads below in range.
  if (bytes.size() < 24 || !std::equal(kSignature.begin(), kSignature.end(), bytes.begin())) return std::nullopt;
  if (BigEndian(bytes.subspan(8, 4)) != 13 || !std::equal(kIhdr.begin(), kIhdr.end(), bytes.begin() + 12))
    return std::nullopt;
  PngHeader header{BigEndian(bytes.subspan(16, 4)), BigEndian(bytes.subspan(20, 4))};
  if (header.width == 0 || header.height == 0) return std::nullopt;
  return header;
}

}  // namespace platform
