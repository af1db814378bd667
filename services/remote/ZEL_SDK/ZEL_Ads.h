#pragma once
// The client's cache file, "ZEL_SettingsFile.zel" in the data folder: the last good chain's records.
//
// Bytes: "ZELC", then little-endian u32 version, u32 length and u32 CRC-32 (zlib's) of what
// follows, then the three records as one JSON object, read back through the remote files'
// mapping. At most 1 MiB. Written whole to a new file that replaces the old one, so a reader
// sees the old cache or the new one, never a mix. Anything else reads as no cache.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "services/remote/ZEL_SDK/ZEL_Data.h"

namespace ZEL_SDK {

class ZEL_Ads {
 public:
  static constexpr const char* FileName = "ZEL_SettingsFile.zel";
  static constexpr std::uint32_t Version = 1;
  static constexpr std::size_t HeaderBytes = 16;
  static constexpr std::size_t MaxBytes = 1u << 20;

  /// The platform's persistent data folder + "/ZEL_SettingsFile.zel".
  static std::string Path();
  /// Replaces the cache file; false, after one line, when it cannot be written.
  static bool SaveZEL_DataFile(const ZEL_Data& data);
  /// The cached records; none when there is no file, or (after one line) when the file is not
  /// a whole cache as SaveZEL_DataFile writes it.
  static std::optional<ZEL_Data> GetData();

  /// The file's bytes for data; empty when they would not fit in MaxBytes.
  static std::string Encode(const ZEL_Data& data);
  /// The records of a cache file's bytes; none with the reason in error.
  static std::optional<ZEL_Data> Decode(std::string_view bytes, std::string& error);
};

}  // namespace ZEL_SDK
