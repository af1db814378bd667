#pragma once
// Numbers written as briefly as they read back ("0.3", "360", "1e+06"), for error lines.
#include <charconv>
#include <string>

namespace platform {

inline std::string NumberText(double value) {
  char buf[32];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}
inline std::string NumberText(float value) {
  char buf[32];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, value).ptr);
}

}  // namespace platform
