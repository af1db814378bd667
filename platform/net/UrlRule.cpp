#include "platform/net/UrlRule.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

namespace platform {
namespace {

struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};

std::string Part(CURLU* url, CURLUPart part) {
  char* value = nullptr;
  if (curl_url_get(url, part, &value, 0) != CURLUE_OK || !value) return {};
  std::string out(value);
  curl_free(value);
  return out;
}

std::string Lower(std::string text) {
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
  std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
  // curl's own parser, so the host checked here is the host curl connects to.
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
    return "not a link";
  const std::string scheme = Lower(Part(parsed.get(), CURLUPART_SCHEME));
  const std::string host = Part(parsed.get(), CURLUPART_HOST);
  const bool loopback = IsLoopbackHost(host);
  if (scheme != "https" && !(scheme == "http" && loopback))
    return "only https links, and http to 127.0.0.1, ::1 or localhost, are fetched";
  if (!loopback && !outsideHostsAllowed) return HeadlessRefusal;
  return {};
}

}  // namespace platform
