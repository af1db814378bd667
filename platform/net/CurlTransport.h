#pragma once
// HTTP on libcurl's multi interface: every transfer moves on in one non-blocking perform per frame.
#include <memory>
#include <vector>

#include "platform/net/HttpTransport.h"

namespace platform {

class CurlTransport final : public HttpTransport {
 public:
  CurlTransport();
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  void Begin(const HttpTransfer& transfer) override;
  void Perform(bool waitForAll, std::vector<HttpReply>& finished) override;
  std::size_t active() const override { return transfers_.size(); }

 private:
  struct Transfer;
  void Drain(std::vector<HttpReply>& finished);

  void* multi_ = nullptr;  // CURLM*, kept out of this header
  std::vector<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace platform
