/*
 * Reduces a store link to the bare identifier, choosing the iOS or the Android reading by the
 * running platform.
 */
#include "game/flow/GameId.h"

#include <string_view>

#include "platform/core/Log.h"
#include "platform/system/Application.h"

std::string GameId::ID(const std::string& gamelink) {
  if (platform::Application::platform() == platform::RuntimePlatform::IPhonePlayer) return IOS_ID(gamelink);
  return AndroidID(gamelink);
}

std::string GameId::AndroidID(const std::string& gamelink) {
  const std::string_view pattern = AndroidTemplate;
  platform::Log::Info(std::to_string(pattern.size()) + " - " + std::to_string(gamelink.size()));
  std::size_t cursor = 0;
  std::string result;
  for (char c : gamelink) {
    // The link is matched against the template in order: "details?id=com.a.b&hl=en" leaves
    // "com.a.b", since the cursor waits at '&' meanwhile. It stops on the last template character,
    // so the index stays in range.
    if (c == pattern[cursor]) {
      if (cursor + 1 < pattern.size()) ++cursor;
    } else {
      result += c;
    }
  }
  return result;
}

std::string GameId::IOS_ID(const std::string& gamelink) {
  const auto slash = gamelink.rfind('/');
  std::string last = slash == std::string::npos ? gamelink : gamelink.substr(slash + 1);
  // Searching from the start each time also catches pairs that an erase creates: "iidd12" becomes
  // "id12", then "12".
  for (std::size_t at; (at = last.find("id")) != std::string::npos;) last.erase(at, 2);
  return last;
}
