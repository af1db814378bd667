#pragma once
// What the ad network's events carry: the error of a failed load or show, and an earned reward.
#include <string>

namespace platform {

struct AdError {
  std::string message;
};

struct Reward {
  /// As the network reports it (a 64-bit number).
  double amount = 0.0;
  std::string type;
};

}  // namespace platform
