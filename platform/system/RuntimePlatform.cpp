/*
 * Converts platform values to names and parses setting text, ignoring case, into platform values.
 */
#include "platform/system/RuntimePlatform.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace platform {

std::string_view RuntimePlatformName(RuntimePlatform platform) {
  switch (platform) {
    case RuntimePlatform::Android: return "Android";
    case RuntimePlatform::IPhonePlayer: return "IPhonePlayer";
    case RuntimePlatform::LinuxPlayer: return "LinuxPlayer";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "LinuxPlayer";
}

std::optional<RuntimePlatform> ParseRuntimePlatform(std::string_view text) {
  std::string t(text);
  // Taking unsigned char matters: tolower is undefined for negative values other than EOF.
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (t == "desktop" || t == "linux") return RuntimePlatform::LinuxPlayer;
  if (t == "android") return RuntimePlatform::Android;
  if (t == "ios" || t == "iphone") return RuntimePlatform::IPhonePlayer;
  return std::nullopt;
}

}  // namespace platform
