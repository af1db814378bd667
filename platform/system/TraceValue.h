#pragma once
// One value of a trace line: a string, an integer, a number or a flag.
#include <string>
#include <string_view>
#include <variant>

namespace platform {

class TraceValue {
 public:
  TraceValue(const char* v) : value_(std::string(v ? v : "")) {}
  TraceValue(std::string v) : value_(std::move(v)) {}
  TraceValue(std::string_view v) : value_(std::string(v)) {}
  TraceValue(bool v) : value_(v) {}
  TraceValue(int v) : value_(static_cast<long long>(v)) {}
  TraceValue(long v) : value_(static_cast<long long>(v)) {}
  TraceValue(long long v) : value_(v) {}
  TraceValue(unsigned v) : value_(static_cast<long long>(v)) {}
  TraceValue(float v) : value_(static_cast<double>(v)) {}
  TraceValue(double v) : value_(v) {}

  /// The value written as JSON (strings quoted and escaped; non-finite numbers as null).
  std::string ToJson() const;

 private:
  std::variant<std::string, long long, double, bool> value_;
};

/// Writes text as a JSON string literal, quotes included; bytes that are not UTF-8 become U+FFFD.
std::string JsonQuote(std::string_view text);

}  // namespace platform
