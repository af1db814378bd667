/*
 * Decides whether a link may be fetched and words the reason when it may not. Refusal first
 * rejects raw characters, then has NetModule split the link into scheme and host, and judges those
 * two parts alone.
 */
#include "platform/net/UrlRule.h"

#include "platform/net/NetModule.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

namespace platform {
namespace {

std::string Lower(std::string text) {
  // std::tolower is undefined for negative values other than EOF, so each char passes through
  // unsigned char.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

}  // namespace

bool UrlRule::IsLoopbackHost(std::string_view host) {
  const std::string h = Lower(std::string(host));
  return h == "127.0.0.1" || h == "::1" || h == "[::1]" || h == "localhost";
}

std::string UrlRule::Refusal(std::string_view url, bool outsideHostsAllowed) {
  const std::string text(url);
  for (unsigned char c : text)
    if (c <= 0x20 || c == 0x7f) return "a link holds no spaces or control characters";
  // curl's own parser, so the host checked here is the host curl connects to.
  std::string error;
  const NetModule* curl = NetModule::Get(error);
  // Without the parser the host is unknown, so the link is refused rather than let through.
  if (!curl) return "the link cannot be checked: " + error;
  std::string scheme, host;
  if (!curl->parseUrl(text, scheme, host)) return "not a link";
  scheme = Lower(scheme);
  const bool loopback = IsLoopbackHost(host);
  // Any other scheme stops here, even when the host is localhost.
  if (scheme != "https" && !(scheme == "http" && loopback))
    return "only https links, and http to 127.0.0.1, ::1 or localhost, are fetched";
  if (!loopback && !outsideHostsAllowed) return HeadlessRefusal;
  return {};
}

}  // namespace platform
