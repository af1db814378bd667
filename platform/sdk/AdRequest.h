#pragma once
// What an ad load asks for (test devices, targeting, extras): a value built once per load.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

enum class AdGender { Unknown, Male, Female };

struct AdDate {
  int year = 0;
  int month = 0;
  int day = 0;
};

struct AdRequest {
  /// The network's emulator entry first, then device identifiers.
  std::vector<std::string> testDevices;
  std::vector<std::string> keywords;
  AdGender gender = AdGender::Unknown;
  std::optional<AdDate> birthday;
  std::optional<bool> childDirectedTreatment;
  std::vector<std::pair<std::string, std::string>> extras;

  /// Settings in the order the builder's calls give them.
  class Builder;

  /// What the network's emulator is called in testDevices.
  static constexpr const char* kTestDeviceSimulator = "SIMULATOR";
};

class AdRequest::Builder {
 public:
  Builder& AddTestDevice(std::string id);
  Builder& AddKeyword(std::string keyword);
  Builder& SetGender(AdGender gender);
  Builder& SetBirthday(AdDate date);
  Builder& TagForChildDirectedTreatment(bool childDirected);
  Builder& AddExtra(std::string key, std::string value);
  AdRequest Build() const { return request_; }

 private:
  AdRequest request_;
};

}  // namespace platform
