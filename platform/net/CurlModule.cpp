// The entry point of the net module (libdoorstep_net.so): libcurl's transport and URL parser,
// loaded with the first link a run checks or fetches.
#include <curl/curl.h>

#include <memory>

#include "platform/net/CurlTransport.h"
#include "platform/net/NetModule.h"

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

std::unique_ptr<platform::HttpTransport> MakeTransport() { return std::make_unique<platform::CurlTransport>(); }

bool ParseUrl(const std::string& text, std::string& scheme, std::string& host) {
  std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, text.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
    return false;
  scheme = Part(parsed.get(), CURLUPART_SCHEME);
  host = Part(parsed.get(), CURLUPART_HOST);
  return true;
}

const platform::NetModule kModule{&MakeTransport, &ParseUrl};

}  // namespace

extern "C" __attribute__((visibility("default"))) const platform::NetModule* DoorstepNetModule() { return &kModule; }
