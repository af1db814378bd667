/*
 * Reads the shared state that the net layer fills in. A handle without state falls back to one
 * static record that is done with an error, so the getters need no null case of their own and
 * callers see an ordinary failed request.
 */
#include "platform/net/HttpRequest.h"

#include "platform/ui/Sprite.h"

namespace platform {
namespace {

// Static, because the getters return references into it that must outlive the call.
const HttpRequest::State& None() {
  static const HttpRequest::State none{.url = {},
                                       .kind = HttpKind::Text,
                                       .askedFrame = 0,
                                       .done = true,
                                       .status = 0,
                                       .error = "no request was made",
                                       .text = {},
                                       .image = nullptr};
  return none;
}

}  // namespace

const std::string& HttpRequest::url() const { return (state_ ? *state_ : None()).url; }
HttpKind HttpRequest::kind() const { return (state_ ? *state_ : None()).kind; }
bool HttpRequest::isDone() const { return (state_ ? *state_ : None()).done; }
bool HttpRequest::ok() const { return isDone() && error().empty(); }
long HttpRequest::status() const { return (state_ ? *state_ : None()).status; }
const std::string& HttpRequest::error() const { return (state_ ? *state_ : None()).error; }
const std::string& HttpRequest::text() const { return (state_ ? *state_ : None()).text; }
const std::shared_ptr<Sprite>& HttpRequest::image() const { return (state_ ? *state_ : None()).image; }

WaitUntil HttpRequest::Wait() const {
  if (!state_) return WaitUntil{[] { return true; }};
  // The lambda holds its own share of the state, so a routine can go on waiting after the
  // HttpRequest itself is gone.
  return WaitUntil{[state = state_] { return state->done; }};
}

}  // namespace platform
