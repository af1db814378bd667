/*
 * Runs HTTP GETs as curl easy handles on one shared multi handle. Begin sets up a handle and adds
 * it, Perform moves the transfers on, and Drain turns those that ended into HttpReply values and
 * drops their Transfer. While a transfer runs, curl's callbacks write its body and status line
 * through a raw pointer, so each Transfer keeps a fixed heap address behind a unique_ptr even when
 * transfers_ grows.
 */
#include "platform/net/CurlTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <string>

#include "platform/system/Application.h"

namespace platform {
namespace {

void GlobalInit() {
  // Before any transfer, and only once: curl_global_init is not thread-safe.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CURLM* Multi(void* multi) { return static_cast<CURLM*>(multi); }

}  // namespace

// Owns the easy handle and the buffers curl writes to. The destructor body runs before the members
// are destroyed, so errorBuffer still exists while curl cleans up the handle.
struct CurlTransport::Transfer {
  std::uint64_t id = 0;
  CURL* easy = nullptr;
  std::size_t maxBytes = 0;
  bool tooLarge = false;
  std::string body;
  std::string statusLine;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
  }

  // Returns the bytes taken; any other number makes curl end the transfer. With maxBytes 10 and 8
  // bytes held, a chunk of 2 fits, but a chunk of 3 would make 11 and is refused whole.
  static std::size_t Write(char* data, std::size_t size, std::size_t count, void* self) {
    auto& t = *static_cast<Transfer*>(self);
    const std::size_t bytes = size * count;
    // CURLOPT_MAXFILESIZE misses chunked replies: the cap is kept here, byte for byte.
    if (t.body.size() + bytes > t.maxBytes) {
      // curl reports this stop as a plain write error, so the flag lets Drain name the real cause.
      t.tooLarge = true;
      return CURL_WRITEFUNC_ERROR;
    }
    t.body.append(data, bytes);
    return bytes;
  }

  static std::size_t Header(char* data, std::size_t size, std::size_t count, void* self) {
    auto& t = *static_cast<Transfer*>(self);
    const std::size_t bytes = size * count;
    std::string_view line(data, bytes);
    if (line.starts_with("HTTP/")) {
      while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
      // A later status line replaces an earlier one, so after an interim reply such as 100 the
      // final one stays. Only its first 200 characters are kept.
      t.statusLine.assign(line.substr(0, 200));
    }
    return bytes;
  }
};

CurlTransport::CurlTransport() {
  GlobalInit();
  multi_ = curl_multi_init();
}

// Handles leave the multi handle before they are cleaned up, and the multi handle goes last, the
// order libcurl asks for.
CurlTransport::~CurlTransport() {
  for (auto& t : transfers_) curl_multi_remove_handle(Multi(multi_), t->easy);
  transfers_.clear();
  if (multi_) curl_multi_cleanup(Multi(multi_));
}

void CurlTransport::Begin(const HttpTransfer& asked) {
  auto t = std::make_unique<Transfer>();
  t->id = asked.id;
  t->maxBytes = asked.maxBytes;
  t->easy = curl_easy_init();
  CURL* e = t->easy;
  curl_easy_setopt(e, CURLOPT_URL, asked.url.c_str());
  curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
  // Keeps curl from using signals for time-outs, which do not mix well with other threads such as
  // the image decoder's.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  // The net layer follows redirects itself, checking each hop; nothing but http(s) is spoken.
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, asked.connectMilliseconds);
  curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, asked.totalMilliseconds);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, asked.lowSpeedBytesPerSecond);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, asked.lowSpeedSeconds);
  // Lets curl refuse a reply early when its announced length is already over the cap.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(asked.maxBytes));
  const std::string agent = "Doorstep/" + std::string(Application::version());
  // curl copies string options, so agent and asked.url may go after this call; the Transfer and
  // its error buffer are not copied and must stay.
  curl_easy_setopt(e, CURLOPT_USERAGENT, agent.c_str());
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::Write);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::Header);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
  curl_multi_add_handle(Multi(multi_), e);
  transfers_.push_back(std::move(t));
}

void CurlTransport::Perform(bool waitForAll, std::vector<HttpReply>& finished) {
  if (transfers_.empty()) return;
  int running = 0;
  curl_multi_perform(Multi(multi_), &running);
  Drain(finished);
  while (waitForAll && !transfers_.empty()) {
    // Every transfer carries its own time limits, so this ends.
    curl_multi_poll(Multi(multi_), nullptr, 0, 100, nullptr);
    curl_multi_perform(Multi(multi_), &running);
    Drain(finished);
  }
}

// Matches each finished message to its Transfer by easy handle and builds the reply from it.
void CurlTransport::Drain(std::vector<HttpReply>& finished) {
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(Multi(multi_), &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    auto it =
        std::find_if(transfers_.begin(), transfers_.end(), [&](const auto& t) { return t->easy == msg->easy_handle; });
    if (it == transfers_.end()) continue;
    Transfer& t = **it;
    HttpReply reply;
    reply.id = t.id;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    reply.status = status;
    reply.statusLine = t.statusLine;
    // Copied now because msg is no longer valid once the handle is removed below.
    const CURLcode code = msg->data.result;
    if (code == CURLE_OK) {
      char* location = nullptr;
      if (status >= 300 && status < 400 && curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &location) == CURLE_OK &&
          location)
        reply.location = location;
      reply.body = std::move(t.body);
    } else if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      reply.error = "the reply is larger than " + std::to_string(t.maxBytes) + " bytes";
    } else {
      reply.error = t.errorBuffer[0] ? std::string(t.errorBuffer) : std::string(curl_easy_strerror(code));
    }
    // Removal comes before the erase, which destroys the Transfer and cleans up its handle; t
    // dangles after that.
    curl_multi_remove_handle(Multi(multi_), t.easy);
    transfers_.erase(it);
    finished.push_back(std::move(reply));
  }
}

}  // namespace platform
