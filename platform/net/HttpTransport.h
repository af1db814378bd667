#pragma once
// The seam under the net layer: what moves bytes. libcurl in a run (CurlTransport), replies
// scripted by URL in tests (ScriptedTransport).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

/// One hop of a GET, with the limits it must keep.
struct HttpTransfer {
  std::uint64_t id = 0;
  std::string url;
  std::size_t maxBytes = 0;
  long connectMilliseconds = 0;
  long totalMilliseconds = 0;
  long lowSpeedBytesPerSecond = 0;
  long lowSpeedSeconds = 0;
};

/// How a hop ended. Redirects are not followed here: the net layer checks and follows them.
struct HttpReply {
  std::uint64_t id = 0;
  /// The HTTP status, 0 when no reply came.
  long status = 0;
  /// The status line as sent ("HTTP/1.1 404 Not Found"), empty when none came.
  std::string statusLine;
  std::string body;
  /// Where a 3xx reply points, as an absolute URL; empty otherwise.
  std::string location;
  /// Why the transfer failed (no connection, a time-out, a limit); empty when a reply came whole.
  std::string error;
};

class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  virtual void Begin(const HttpTransfer& transfer) = 0;
  /// Moves transfers on and appends those that ended. waitForAll (headless runs) blocks until
  /// every transfer it can finish has ended, each within its limits; otherwise it never blocks.
  virtual void Perform(bool waitForAll, std::vector<HttpReply>& finished) = 0;
  virtual std::size_t active() const = 0;
  /// False for a transport that opens no socket: the rule keeping headless runs off outside
  /// hosts has nothing to guard then.
  virtual bool reachesNetwork() const { return true; }
};

}  // namespace platform
