/*
 * Stores one configured text under its tag as an int, a float or a string. SetPlayerPref picks the
 * type from dataType, and numbers must pass ParseAll first, so a bad text leaves the stored
 * preference as it was.
 */
#include "game/flow/PlayerPref.h"

#include <charconv>
#include <cstdint>

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/prefs/PlayerPrefs.h"

DOORSTEP_ENUM(PlayerPref::DataType) {
  e.Value("None", PlayerPref::DataType::None)
      .Value("int_", PlayerPref::DataType::int_)
      .Value("float_", PlayerPref::DataType::float_)
      .Value("string_", PlayerPref::DataType::string_);
}
DOORSTEP_RECORD(PlayerPref::PlayerPrefSetting) {
  r.Field("playerPref_Tag", &PlayerPref::PlayerPrefSetting::playerPref_Tag)
      .Field("playerPref_Value", &PlayerPref::PlayerPrefSetting::playerPref_Value)
      .Field("dataType", &PlayerPref::PlayerPrefSetting::dataType);
}
DOORSTEP_TYPE(PlayerPref) {
  r.Field("playerPrefSetting", &PlayerPref::playerPrefSetting).Method("SetPlayerPref", &PlayerPref::SetPlayerPref);
}

namespace {
// Whole-text parse: "12abc" is an error, not 12. Floats use '.' as the decimal separator.
template <class T>
bool ParseAll(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  // from_chars ignores the locale and skips no leading blanks, so " 5" fails. A number too large
  // for the type, such as 2147483648 for an int, is reported in ec.
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  // The end check rejects leftovers: "1.5" read as an int stops at the point.
  return ec == std::errc() && ptr == end && !text.empty();
}
}  // namespace

void PlayerPref::SetPlayerPref() {
  const auto& s = playerPrefSetting;
  switch (s.dataType) {
    case DataType::int_: {
      std::int32_t value = 0;
      if (!ParseAll(s.playerPref_Value, value)) {
        platform::Log::Error("PlayerPref: \"" + s.playerPref_Value + "\" is not an int for " + s.playerPref_Tag);
        return;
      }
      platform::PlayerPrefs::SetInt(s.playerPref_Tag, value);
      break;
    }
    case DataType::float_: {
      float value = 0;
      if (!ParseAll(s.playerPref_Value, value)) {
        platform::Log::Error("PlayerPref: \"" + s.playerPref_Value + "\" is not a float for " + s.playerPref_Tag);
        return;
      }
      platform::PlayerPrefs::SetFloat(s.playerPref_Tag, value);
      break;
    }
    // Text needs no parsing, so an empty value is stored as it is.
    case DataType::string_: platform::PlayerPrefs::SetString(s.playerPref_Tag, s.playerPref_Value); break;
    // The default type, so a component left unconfigured writes nothing and logs nothing.
    case DataType::None: break;
  }
}
