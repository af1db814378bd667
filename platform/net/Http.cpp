/*
 * Passes both kinds of GET to the active NetSystem; without one it returns a request already done
 * with an error, so a routine waiting on it resumes at once.
 */
#include "platform/net/Http.h"

#include <memory>

#include "platform/net/NetSystem.h"

namespace platform {
namespace {

HttpRequest Get(std::string url, HttpKind kind) {
  if (NetSystem* net = NetSystem::Active()) return net->Get(std::move(url), kind);
  auto state = std::make_shared<HttpRequest::State>();
  state->url = std::move(url);
  state->kind = kind;
  state->done = true;
  state->error = "there is no net layer in this run";
  return HttpRequest(state);
}

}  // namespace

HttpRequest Http::GetText(std::string url) { return Get(std::move(url), HttpKind::Text); }
HttpRequest Http::GetImage(std::string url) { return Get(std::move(url), HttpKind::Image); }

}  // namespace platform
