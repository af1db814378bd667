/*
 * Puts off loading the net module until the first transfer, then forwards to the transport it
 * makes. If loading fails, transfers are answered with the load error at the next Perform, so
 * callers get a failed reply by the usual path.
 */
#include "platform/net/LazyTransport.h"

#include "platform/core/Log.h"
#include "platform/net/NetModule.h"

namespace platform {

void LazyTransport::Begin(const HttpTransfer& transfer) {
  if (!curl_ && loadError_.empty()) {
    if (const NetModule* module = NetModule::Get(loadError_))
      curl_ = module->makeTransport();
    else
      Log::Error("net: " + loadError_ + "; nothing is downloaded");
  }
  if (curl_) {
    curl_->Begin(transfer);
    return;
  }
  HttpReply reply;
  reply.id = transfer.id;
  reply.error = loadError_;
  refused_.push_back(std::move(reply));
}

void LazyTransport::Perform(bool waitForAll, std::vector<HttpReply>& finished) {
  for (HttpReply& reply : refused_) finished.push_back(std::move(reply));
  refused_.clear();
  if (curl_) curl_->Perform(waitForAll, finished);
}

// Refused transfers count as active, since NetSystem calls Perform only when this is above 0.
std::size_t LazyTransport::active() const { return refused_.size() + (curl_ ? curl_->active() : 0); }

}  // namespace platform
