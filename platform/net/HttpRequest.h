#pragma once
// One HTTP GET as its caller sees it: done or not, and then its status, text or image, or error.
//
//   HttpRequest request = Http::GetText(url);
//   co_await request.Wait();
//   if (request.ok()) Use(request.text());
#include <memory>
#include <string>

#include "platform/core/Routine.h"

namespace platform {

class Sprite;

enum class HttpKind { Text, Image };

class HttpRequest {
 public:
  /// A request that never was: done, with an error.
  HttpRequest() = default;

  const std::string& url() const;
  HttpKind kind() const;
  /// Set at frame step 1 of the frame that delivers the result; never changes afterwards.
  bool isDone() const;
  /// Done without an error: a 2xx reply within the limits (and, for an image, decoded).
  bool ok() const;
  /// The last HTTP status seen; 0 when no reply came.
  long status() const;
  /// Empty on success; otherwise one line: a transport error, "HTTP/1.1 404 Not Found", a limit.
  const std::string& error() const;
  /// The reply body of a text request.
  const std::string& text() const;
  /// The decoded image of an image request.
  const std::shared_ptr<Sprite>& image() const;

  /// For a routine: resumes in the frame that delivers the result.
  WaitUntil Wait() const;

  struct State;
  explicit HttpRequest(std::shared_ptr<State> state) : state_(std::move(state)) {}

 private:
  std::shared_ptr<State> state_;
};

/// What the net layer fills in; shared between the request handle and the layer.
struct HttpRequest::State {
  std::string url;
  HttpKind kind = HttpKind::Text;
  /// The frame it was asked in: its result comes in a later one.
  long long askedFrame = 0;
  bool done = false;
  long status = 0;
  std::string error;
  std::string text;
  std::shared_ptr<Sprite> image;
};

}  // namespace platform
