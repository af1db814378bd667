#pragma once
// Which links the net layer fetches: https to any host, http only to this machine, nothing else;
// headless runs (tests, replays, benchmarks) reach no host but this machine.
#include <string>
#include <string_view>

namespace platform {

class UrlRule {
 public:
  static constexpr const char* HeadlessRefusal = "outside hosts are off in headless runs";

  /// Why url may not be fetched (HeadlessRefusal, or a reason that does not repeat the link), or
  /// empty when it may.
  static std::string Refusal(std::string_view url, bool outsideHostsAllowed);
  /// 127.0.0.1, ::1 (with or without brackets) or localhost, in any letter case.
  static bool IsLoopbackHost(std::string_view host);
};

}  // namespace platform
