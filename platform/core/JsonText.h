#pragma once
// Helpers on raw JSON text shared by both JSON readers: scans that skip string literals (how deep
// it nests, where a number no double holds stands) and JSON pointers for error lines.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace platform::JsonText {

/// Follows a scan of JSON text character by character: Inside(c) holds for every character of a
/// string literal, its quotes included.
class StringTracker {
 public:
  bool Inside(char c) {
    if (!inString_) return inString_ = c == '"';
    if (escaped_)
      escaped_ = false;
    else if (c == '\\')
      escaped_ = true;
    else if (c == '"')
      inString_ = false;
    return true;
  }

 private:
  bool inString_ = false;
  bool escaped_ = false;
};

/// Deepest nesting of arrays and objects, so a deep document is refused before any of it is built.
inline int NestingDepth(std::string_view text) {
  int depth = 0, deepest = 0;
  StringTracker strings;
  for (char c : text) {
    if (strings.Inside(c)) continue;
    if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

struct NumberToken {
  std::size_t offset = 0;
  std::string text;
};

/// The first number literal that no double holds (1e999), or an integer past 64 bits.
inline std::optional<NumberToken> FirstNumberOutOfRange(std::string_view text) {
  StringTracker strings;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (strings.Inside(c)) continue;
    if (c != '-' && (c < '0' || c > '9')) continue;
    std::size_t end = i;
    bool integer = true;
    while (end < text.size() && std::string_view("0123456789+-.eE").find(text[end]) != std::string_view::npos) {
      if (text[end] == '.' || text[end] == 'e' || text[end] == 'E') integer = false;
      ++end;
    }
    std::string token(text.substr(i, end - i));
    errno = 0;
    bool bad = !std::isfinite(std::strtod(token.c_str(), nullptr));
    if (integer && !bad) {
      errno = 0;
      if (token[0] == '-')
        (void)std::strtoll(token.c_str(), nullptr, 10);
      else
        (void)std::strtoull(token.c_str(), nullptr, 10);
      bad = errno == ERANGE;
    }
    if (bad) return NumberToken{i, std::move(token)};
    i = end - 1;
  }
  return std::nullopt;
}

/// Appends "/" and token to a JSON pointer, with "~" and "/" escaped as the pointer syntax asks.
inline void AppendPointerToken(std::string& pointer, std::string_view token) {
  pointer.reserve(pointer.size() + token.size() + 1);
  pointer += '/';
  for (char c : token) {
    if (c == '~')
      pointer += "~0";
    else if (c == '/')
      pointer += "~1";
    else
      pointer += c;
  }
}

/// A long number cut short for a one-line message: its first 20 characters and "...".
inline std::string Shortened(const std::string& token) {
  return token.size() > 24 ? token.substr(0, 20) + "..." : token;
}

}  // namespace platform::JsonText
