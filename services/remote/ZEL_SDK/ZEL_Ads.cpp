/*
 * Turns the three records into one checked block of bytes and back, and keeps that block in a
 * file. Saving runs Encode and then an atomic write; loading runs a size-limited read and then
 * Decode, which tests the header before any record is parsed. Failures end in a log line and an
 * empty result, so callers need only handle "no cache".
 */
#include "services/remote/ZEL_SDK/ZEL_Ads.h"

#include <zlib.h>

#include "platform/core/Log.h"
#include "platform/core/Printable.h"
#include "platform/scene/RecordJson.h"
#include "platform/scene/Resources.h"
#include "platform/system/Application.h"
#include "platform/system/Files.h"
#include "platform/system/TraceValue.h"

namespace ZEL_SDK {
namespace {

constexpr std::string_view kMagic = "ZELC";

void PutU32(std::string& out, std::uint32_t v) {
  // Lowest byte first, whatever the machine's own order: 258 is 0x102 and is written as 02 01 00
  // 00.
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
}

std::uint32_t GetU32(std::string_view bytes, std::size_t at) {
  std::uint32_t v = 0;
  // The cast to unsigned char keeps a byte such as 0x80 at 128; a signed char would be negative.
  // There is no bounds check, so the caller must have at least four bytes from that position.
  for (int i = 0; i < 4; ++i) v |= std::uint32_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
  return v;
}

std::uint32_t Crc(std::string_view bytes) {
  return static_cast<std::uint32_t>(
      crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

void Refuse(const std::string& what) {
  platform::Log::Warning("ZEL cache " + platform::Printable(ZEL_Ads::Path()) + ": " + what + "; it is not used");
}

}  // namespace

std::string ZEL_Ads::Path() { return platform::Application::persistentDataPath() + "/" + FileName; }

std::string ZEL_Ads::Encode(const ZEL_Data& data) {
  const std::string json = platform::RecordJson::Write(data);
  // Leaves room for the header: at most 1048576 - 16 = 1048560 bytes of JSON. The limit also
  // guarantees that the length fits the u32 written below.
  if (json.size() > MaxBytes - HeaderBytes) return {};
  std::string out(kMagic);
  PutU32(out, Version);
  PutU32(out, static_cast<std::uint32_t>(json.size()));
  PutU32(out, Crc(json));
  return out + json;
}

std::optional<ZEL_Data> ZEL_Ads::Decode(std::string_view bytes, std::string& error) {
  // Comes first because the GetU32 calls below read offsets 4, 8 and 12 unchecked.
  if (bytes.size() < HeaderBytes || bytes.substr(0, 4) != kMagic) {
    error = "not a cache file";
    return std::nullopt;
  }
  // Tested before length and checksum, so a file of another version is reported as that and not as
  // damaged.
  if (const std::uint32_t version = GetU32(bytes, 4); version != Version) {
    error = "version " + std::to_string(version) + ", not " + std::to_string(Version);
    return std::nullopt;
  }
  const std::string_view json = bytes.substr(HeaderBytes);
  // Must match exactly: a file cut short and one with extra bytes at the end are both refused.
  if (GetU32(bytes, 8) != json.size()) {
    error =
        "it says " + std::to_string(GetU32(bytes, 8)) + " bytes of records and holds " + std::to_string(json.size());
    return std::nullopt;
  }
  if (GetU32(bytes, 12) != Crc(json)) {
    error = "its checksum does not match";
    return std::nullopt;
  }
  ZEL_Data data;
  // A matching checksum shows only that the bytes are as written; the JSON must still map onto the
  // records.
  if (!platform::Resources::RecordFromJson(json, data, error, "the cached records")) return std::nullopt;
  return data;
}

bool ZEL_Ads::SaveZEL_DataFile(const ZEL_Data& data) {
  const std::string bytes = Encode(data);
  // A successful result holds at least the 16 header bytes, so empty can only mean that the
  // records were too large.
  if (bytes.empty()) {
    platform::Log::Warning("ZEL cache: the records do not fit in " + std::to_string(MaxBytes) + " bytes; not saved");
    return false;
  }
  return platform::Files::WriteAtomically(Path(), bytes);  // it logs why when it cannot
}

std::optional<ZEL_Data> ZEL_Ads::GetData() {
  const std::string path = Path();
  // A missing file is normal before the first completed download and is not logged.
  if (!platform::Files::Exists(path)) return std::nullopt;
  std::string error;
  const auto bytes = platform::Files::Read(path, &error, MaxBytes);
  if (!bytes) {
    Refuse(error);
    return std::nullopt;
  }
  auto data = Decode(*bytes, error);
  if (!data) Refuse(error);
  return data;
}

}  // namespace ZEL_SDK
