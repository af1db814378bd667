/*
 * Repairs out-of-range numbers through references, collects a sentence for each, and joins the
 * sentences into one error line.
 */
#include "platform/sdk/SettingsCheck.h"

#include <charconv>
#include <cmath>

#include "platform/core/Log.h"

namespace platform {

std::string ShortNumber(double value) {
  char buf[32];
  // The shortest form of a double needs at most 24 characters, so the buffer suffices and the
  // error code goes unread.
  const auto result = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, result.ptr);
}

// A separate overload because widening first would print 0.1f as 0.10000000149011612.
std::string ShortNumber(float value) {
  char buf[32];
  const auto result = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, result.ptr);
}

void SettingsCheck::NotNegative(const char* field, float& value, float fallback) {
  // NaN and infinity need the isfinite test, as infinity would pass the comparison alone.
  if (std::isfinite(value) && value >= 0.0f) return;
  problems_.push_back(std::string(field) + " " + ShortNumber(value) + " is negative");
  value = fallback;
}

void SettingsCheck::Within(const char* field, float& value, float low, float high, float fallback) {
  if (std::isfinite(value) && value >= low && value <= high) return;
  problems_.push_back(std::string(field) + " " + ShortNumber(value) + " is outside " + ShortNumber(low) + ".." +
                      ShortNumber(high));
  value = fallback;
}

void ReportProblems(const char* resource, const std::vector<std::string>& problems) {
  if (problems.empty()) return;
  std::string line = std::string("Resource ") + resource + ": ";
  // The separator goes before every entry but the first: two problems read "a; b".
  for (std::size_t i = 0; i < problems.size(); ++i) line += (i ? "; " : "") + problems[i];
  Log::Error(line + "; defaults kept");
}

}  // namespace platform
