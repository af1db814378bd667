#pragma once
// The platform the game believes it runs on; desktop builds can be told to report a phone.
#include <optional>
#include <string_view>

namespace platform {

enum class RuntimePlatform { LinuxPlayer = 13, Android = 11, IPhonePlayer = 8 };

std::string_view RuntimePlatformName(RuntimePlatform platform);
/// "desktop" (or "linux"), "android", "ios" (case-insensitive); nothing for anything else.
std::optional<RuntimePlatform> ParseRuntimePlatform(std::string_view text);

}  // namespace platform
