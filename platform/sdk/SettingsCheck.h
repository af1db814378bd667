#pragma once
// Checks the values of an SDK stand-in's settings and keeps the default of each one out of range.
#include <string>
#include <vector>

namespace platform {

class SettingsCheck {
 public:
  /// A negative or non-finite value goes back to its default.
  void NotNegative(const char* field, float& value, float fallback);
  /// A value outside low..high goes back to its default.
  void Within(const char* field, float& value, float low, float high, float fallback);
  void Add(std::string problem) { problems_.push_back(std::move(problem)); }
  const std::vector<std::string>& problems() const { return problems_; }

 private:
  std::vector<std::string> problems_;
};

/// One error line for everything wrong with a resource: "Resource NAME: ...; defaults kept".
void ReportProblems(const char* resource, const std::vector<std::string>& problems);

/// A number in the shortest form that reads back exactly: 10, 2.5, 0.1 (not 10.000000).
std::string ShortNumber(double value);
std::string ShortNumber(float value);

}  // namespace platform
