#pragma once
// Replies scripted by URL for tests: each released at a chosen frame, or never. No socket is opened.
#include <map>
#include <string>
#include <vector>

#include "platform/net/HttpTransport.h"

namespace platform {

class ScriptedTransport final : public HttpTransport {
 public:
  struct Reply {
    long status = 200;
    std::string body{};
    /// A transport failure instead of a reply ("Couldn't connect to server").
    std::string error{};
    /// Where a 3xx reply points.
    std::string location{};
    /// Not released before this frame (Time::frameCount()); 0: at the first frame after Begin.
    long long releaseFrame = 0;
    /// Nor before this many frames after the one it was asked in.
    long long delayFrames = 0;
    /// Never released: the request stays pending for good.
    bool never = false;
  };

  /// The reply to every later request of url (a request begun earlier keeps the one it got).
  void Set(const std::string& url, Reply reply);
  /// Every URL begun, in order, redirect hops included.
  const std::vector<std::string>& requested() const { return requested_; }

  void Begin(const HttpTransfer& transfer) override;
  void Perform(bool waitForAll, std::vector<HttpReply>& finished) override;
  std::size_t active() const override { return pending_.size(); }
  bool reachesNetwork() const override { return false; }

 private:
  struct Pending {
    HttpReply reply;
    long long releaseFrame = 0;
    bool never = false;
  };
  std::map<std::string, Reply> replies_;
  std::vector<std::string> requested_;
  std::vector<Pending> pending_;
};

}  // namespace platform
