#pragma once
// The net layer in the frame: GETs of text and images, each delivered at frame step 1.
//
// A window frame never waits: one non-blocking perform a frame, images decoded on a worker. A
// headless frame finishes every transfer begun in the frame before (within its limits) and
// joins the decoding, so a transfer begun in frame N is delivered in frame N + 1 and a replay
// repeats itself.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/EngineSystem.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpTransport.h"
#include "platform/net/ImageDecoder.h"
#include "platform/net/NetSettings.h"

namespace platform {

struct NetOptions {
  /// Headless: frames wait for transfers, and outside hosts are refused (by a transport that
  /// reaches the network).
  bool headless = true;
  /// none: libcurl.
  std::unique_ptr<HttpTransport> transport{};
  /// none: the "Net" settings resource, read at the first request.
  std::optional<NetSettings> settings{};
};

class NetSystem final : public EngineSystem {
 public:
  explicit NetSystem(NetOptions options = {});
  ~NetSystem() override;
  NetSystem(const NetSystem&) = delete;
  NetSystem& operator=(const NetSystem&) = delete;

  /// The system alive now, or nullptr.
  static NetSystem* Active();

  /// Starts a GET; a link the rules refuse fails at the next frame's step 1 without a transfer.
  HttpRequest Get(std::string url, HttpKind kind);
  /// Requests not yet delivered.
  std::size_t pending() const { return inFlight_.size() + decoding_.size() + ready_.size(); }
  HttpTransport& transport() { return *transport_; }
  const NetSettings& settings();

  void ReadInput() override;

 private:
  struct InFlight {
    std::shared_ptr<HttpRequest::State> state;
    int hops = 0;
    std::chrono::steady_clock::time_point deadline{};
  };
  struct Decoding {
    std::shared_ptr<HttpRequest::State> state;
    long status;
    std::size_t bytes;
  };
  struct Ready {
    std::uint64_t id;
    std::shared_ptr<HttpRequest::State> state;
    long status;
    std::string error{};
    std::string text{};
    std::shared_ptr<Sprite> image{};
    std::size_t bytes = 0;
  };

  void Begin(std::uint64_t id, const std::string& url, const std::shared_ptr<HttpRequest::State>& state, int hops);
  /// True when it began another hop.
  bool Handle(HttpReply reply);
  void Fail(std::uint64_t id, const std::shared_ptr<HttpRequest::State>& state, long status, std::string error);
  void Deliver(Ready& ready);

  bool outsideHostsAllowed() const { return !headless_ || !transport_->reachesNetwork(); }

  bool headless_;
  std::unique_ptr<HttpTransport> transport_;
  std::optional<NetSettings> settings_;
  std::uint64_t nextId_ = 1;
  std::unordered_map<std::uint64_t, InFlight> inFlight_;
  std::unordered_map<std::uint64_t, Decoding> decoding_;
  std::vector<Ready> ready_;
  std::vector<HttpReply> finished_;  // reused each frame
  // Last: it joins its worker before anything above goes.
  ImageDecoder decoder_;
};

}  // namespace platform
