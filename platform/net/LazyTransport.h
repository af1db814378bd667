#pragma once
// The transport of a run: libcurl's (CurlTransport), made by the net module (NetModule) on the
// first transfer.
#include <memory>
#include <string>
#include <vector>

#include "platform/net/HttpTransport.h"

namespace platform {

class LazyTransport final : public HttpTransport {
 public:
  void Begin(const HttpTransfer& transfer) override;
  void Perform(bool waitForAll, std::vector<HttpReply>& finished) override;
  std::size_t active() const override;

 private:
  std::unique_ptr<HttpTransport> curl_;
  std::string loadError_;           // why the module could not be loaded; tried once
  std::vector<HttpReply> refused_;  // transfers begun without it, failed at the next perform
};

}  // namespace platform
