/*
 * Answers transfers from a table of replies keyed by URL. Begin copies the matching reply into a
 * pending entry together with its release frame, and Perform hands over the entries whose frame
 * has come. Because of the copy, later changes to the table do not touch a transfer already begun.
 */
#include "platform/net/ScriptedTransport.h"

#include <algorithm>

#include "platform/core/Time.h"

namespace platform {

void ScriptedTransport::Set(const std::string& url, Reply reply) { replies_[url] = std::move(reply); }

void ScriptedTransport::Begin(const HttpTransfer& transfer) {
  requested_.push_back(transfer.url);
  Pending p;
  p.reply.id = transfer.id;
  auto it = replies_.find(transfer.url);
  if (it == replies_.end()) {
    // The release frame stays 0 here, so the failure comes out at the next Perform.
    p.reply.error = "no scripted reply for " + transfer.url;
  } else {
    const Reply& r = it->second;
    // The later limit wins: with releaseFrame 10 and delayFrames 3, a request begun in frame 5 is
    // released at 10, one begun in frame 9 at 12.
    p.releaseFrame = std::max(r.releaseFrame, Time::frameCount() + r.delayFrames);
    p.never = r.never;
    p.reply.error = r.error;
    if (r.error.empty()) {
      p.reply.status = r.status;
      p.reply.statusLine = "HTTP/1.1 " + std::to_string(r.status);
      p.reply.location = r.location;
      // The same cap the real transport keeps while receiving.
      if (r.body.size() > transfer.maxBytes)
        p.reply.error = "the reply is larger than " + std::to_string(transfer.maxBytes) + " bytes";
      else
        p.reply.body = r.body;
    }
  }
  pending_.push_back(std::move(p));
}

void ScriptedTransport::Perform(bool /*waitForAll*/, std::vector<HttpReply>& finished) {
  const long long frame = Time::frameCount();
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (!it->never && it->releaseFrame <= frame) {
      finished.push_back(std::move(it->reply));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform
