/*
 * Supplies the download limits. Load reads the "Net" resource through the field table below and
 * accepts it only if Check finds nothing wrong; otherwise the defaults from the struct apply as a
 * whole, never a mix of the two.
 */
#include "platform/net/NetSettings.h"

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/scene/Resources.h"
#include "platform/system/Files.h"

namespace platform {

// Ties the names in the resource to the members; a new limit needs an entry here to be loadable,
// and a range in Check.
DOORSTEP_RECORD(NetSettings) {
  r.Field("connectSeconds", &NetSettings::connectSeconds)
      .Field("textSeconds", &NetSettings::textSeconds)
      .Field("imageSeconds", &NetSettings::imageSeconds)
      .Field("lowSpeedBytesPerSecond", &NetSettings::lowSpeedBytesPerSecond)
      .Field("lowSpeedSeconds", &NetSettings::lowSpeedSeconds)
      .Field("maxTextBytes", &NetSettings::maxTextBytes)
      .Field("maxImageBytes", &NetSettings::maxImageBytes)
      .Field("maxRedirects", &NetSettings::maxRedirects)
      .Field("maxImageSide", &NetSettings::maxImageSide);
}

// Stops at the first bad value and returns its message, or an empty string when all are in range.
std::string NetSettings::Check() const {
  // Every transfer must end in bounded time and memory: no limit may be switched off.
  auto seconds = [](const char* name, float value) -> std::string {
    // Written as a test for what is allowed, so a NaN, which fails both comparisons, is refused
    // too.
    if (value > 0.0f && value <= 3600.0f) return {};
    return std::string(name) + " must be above 0 and at most 3600 seconds";
  };
  for (auto [name, value] : {std::pair{"connectSeconds", connectSeconds}, std::pair{"textSeconds", textSeconds},
                             std::pair{"imageSeconds", imageSeconds}})
    if (std::string e = seconds(name, value); !e.empty()) return e;
  if (lowSpeedBytesPerSecond < 1) return "lowSpeedBytesPerSecond must be at least 1";
  if (lowSpeedSeconds < 1 || lowSpeedSeconds > 3600) return "lowSpeedSeconds must be from 1 to 3600";
  // 64 << 20 is 67108864 bytes, and that value itself is still accepted.
  if (maxTextBytes < 1 || maxTextBytes > (64 << 20)) return "maxTextBytes must be from 1 to 64 MiB";
  if (maxImageBytes < 1 || maxImageBytes > (64 << 20)) return "maxImageBytes must be from 1 to 64 MiB";
  if (maxRedirects < 0 || maxRedirects > 20) return "maxRedirects must be from 0 to 20";
  if (maxImageSide < 1 || maxImageSide > 8192) return "maxImageSide must be from 1 to 8192";
  return {};
}

NetSettings NetSettings::Load() {
  NetSettings settings;
  // Tested first so that content without the resource gets the defaults with no message.
  if (!Files::Exists(Resources::ResourcePath("Net"))) return settings;
  // A separate object, so a record that fails partway cannot leave its values in the defaults
  // returned.
  NetSettings loaded;
  if (!Resources::LoadRecord("Net", loaded)) return settings;  // the loader has said why
  if (std::string error = loaded.Check(); !error.empty()) {
    Log::Warning("Net settings: " + error + "; using the built-in limits");
    return settings;
  }
  return loaded;
}

}  // namespace platform
