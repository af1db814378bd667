/*
 * Carries a request from Get to its result. Get checks the link and Begin starts a transfer;
 * ReadInput, run once per frame, collects replies, and Handle turns each into a redirect, a
 * failure, a text or an image to decode. Outcomes gather in ready_ until Deliver writes them into
 * the state shared with the caller. One id follows a request through inFlight_, decoding_ and
 * ready_.
 */
#include "platform/net/NetSystem.h"

#include <algorithm>
#include <chrono>
#include <span>

#include "platform/core/Printable.h"
#include "platform/core/Time.h"
#include "platform/net/LazyTransport.h"
#include "platform/net/UrlRule.h"
#include "platform/system/Trace.h"
#include "platform/system/TraceValue.h"
#include "platform/ui/Sprite.h"

namespace platform {
namespace {

// The NetSystem constructed last. The destructor clears it only if it still points to itself, so
// destroying an older one leaves a newer one active.
NetSystem* active = nullptr;

long Milliseconds(float seconds) { return static_cast<long>(seconds * 1000.0f); }

}  // namespace

NetSystem::NetSystem(NetOptions options)
    : headless_(options.headless), transport_(std::move(options.transport)), settings_(std::move(options.settings)) {
  if (!transport_) transport_ = std::make_unique<LazyTransport>();
  // Icons are decoded on a worker thread: the decoder is made ready here, on the main thread.
  Sprite::PrepareDecoder();
  active = this;
}

NetSystem::~NetSystem() {
  if (active == this) active = nullptr;
  // The decoder joins its worker; transfers end with the transport.
}

NetSystem* NetSystem::Active() { return active; }

// Settings given in the options win; otherwise they are loaded on first use and kept.
const NetSettings& NetSystem::settings() {
  if (!settings_) settings_ = NetSettings::Load();
  return *settings_;
}

HttpRequest NetSystem::Get(std::string url, HttpKind kind) {
  auto state = std::make_shared<HttpRequest::State>();
  state->url = std::move(url);
  state->kind = kind;
  state->askedFrame = Time::frameCount();
  // Ids rise in the order of asking, which the headless sort in ReadInput relies on.
  const std::uint64_t id = nextId_++;
  // A refused link also goes through ready_, so its error arrives in a later frame like any other
  // result.
  if (std::string refusal = UrlRule::Refusal(state->url, outsideHostsAllowed()); !refusal.empty())
    Fail(id, state, 0,
         refusal == UrlRule::HeadlessRefusal ? refusal : "refused " + Printable(state->url) + ": " + refusal);
  else
    Begin(id, state->url, state, 0);
  return HttpRequest(state);
}

// Starts one hop. Hop 0 sets the deadline; for a later hop, Handle has already put the original
// deadline back under the same id.
void NetSystem::Begin(std::uint64_t id, const std::string& url, const std::shared_ptr<HttpRequest::State>& state,
                      int hops) {
  const NetSettings& s = settings();
  const bool image = state->kind == HttpKind::Image;
  using Clock = std::chrono::steady_clock;
  // One time limit for the request, its redirects included.
  auto& entry = inFlight_[id];
  if (hops == 0)
    entry.deadline = Clock::now() + std::chrono::milliseconds(Milliseconds(image ? s.imageSeconds : s.textSeconds));
  entry.state = state;
  entry.hops = hops;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(entry.deadline - Clock::now()).count();
  HttpTransfer transfer;
  transfer.id = id;
  transfer.url = url;
  transfer.maxBytes = static_cast<std::size_t>(image ? s.maxImageBytes : s.maxTextBytes);
  transfer.connectMilliseconds = Milliseconds(s.connectSeconds);
  // Only the time left is given to the hop: an image with 30 seconds that is redirected after 12
  // gets about 18000 ms. The floor of 1 matters because curl takes 0 as no time limit.
  transfer.totalMilliseconds = std::max<long>(1, static_cast<long>(left));
  transfer.lowSpeedBytesPerSecond = s.lowSpeedBytesPerSecond;
  transfer.lowSpeedSeconds = s.lowSpeedSeconds;
  transport_->Begin(transfer);
}

void NetSystem::Fail(std::uint64_t id, const std::shared_ptr<HttpRequest::State>& state, long status,
                     std::string error) {
  ready_.push_back(Ready{.id = id, .state = state, .status = status, .error = std::move(error)});
}

// Returns true only when a redirect has started another transfer, which tells a headless ReadInput
// to go round again.
bool NetSystem::Handle(HttpReply reply) {
  auto it = inFlight_.find(reply.id);
  if (it == inFlight_.end()) return false;
  // Taken out of the map first, as Begin makes a fresh entry under the same id for a redirect.
  InFlight request = std::move(it->second);
  inFlight_.erase(it);
  const std::uint64_t id = reply.id;
  if (!reply.error.empty()) {
    Fail(id, request.state, reply.status, std::move(reply.error));
    return false;
  }
  if (reply.status >= 300 && reply.status < 400 && !reply.location.empty()) {
    const int limit = settings().maxRedirects;
    // With a limit of 3, replies at hops 0, 1 and 2 may redirect; a redirect in reply to hop 3
    // fails.
    if (request.hops >= limit) {
      Fail(id, request.state, reply.status, "more than " + std::to_string(limit) + " redirects");
      return false;
    }
    // Each hop meets the rules of the first link: no redirect leads to a file or an outside host.
    if (std::string refusal = UrlRule::Refusal(reply.location, outsideHostsAllowed()); !refusal.empty()) {
      Fail(id, request.state, reply.status, "refused the redirect to " + Printable(reply.location) + ": " + refusal);
      return false;
    }
    inFlight_[id].deadline = request.deadline;
    Begin(id, reply.location, request.state, request.hops + 1);
    return true;
  }
  // A 3xx reply without a location ends here as well, reported by its status line.
  if (reply.status < 200 || reply.status >= 300) {
    Fail(id, request.state, reply.status,
         reply.statusLine.empty() ? "HTTP " + std::to_string(reply.status) : std::move(reply.statusLine));
    return false;
  }
  if (request.state->kind == HttpKind::Text) {
    const std::size_t bytes = reply.body.size();
    ready_.push_back(
        Ready{.id = id, .state = request.state, .status = reply.status, .text = std::move(reply.body), .bytes = bytes});
    return false;
  }
  const auto* data = reinterpret_cast<const std::uint8_t*>(reply.body.data());
  // The size is read from the header alone, so an image over the limit is turned down before any
  // decoding.
  const auto sides = Sprite::PngHeaderSides(std::span(data, reply.body.size()));
  const long side = settings().maxImageSide;
  if (!sides || sides->first <= 0 || sides->second <= 0) {
    Fail(id, request.state, reply.status, "not a PNG image");
  } else if (sides->first > side || sides->second > side) {
    Fail(id, request.state, reply.status,
         "an image of " + std::to_string(sides->first) + "x" + std::to_string(sides->second) + " is larger than " +
             std::to_string(side) + " on a side");
  } else {
    const std::size_t bytes = reply.body.size();
    // The state and status wait here under the id, because the decoder hands back only an id, an
    // image and an error.
    decoding_[id] = Decoding{request.state, reply.status, bytes};
    decoder_.Submit(id, std::move(reply.body), request.state->url);
  }
  return false;
}

void NetSystem::ReadInput() {
  bool hopped = false;
  // Headless, Perform waits for the running transfers, and the loop repeats while redirects start
  // new ones; maxRedirects bounds the rounds. In a window run there is one pass, and a new hop
  // moves on in the next frame.
  do {
    finished_.clear();
    if (transport_->active() > 0) transport_->Perform(headless_, finished_);
    hopped = false;
    // Handle stands left of the || so that it runs for every reply, even after one has hopped.
    for (HttpReply& reply : finished_) hopped = Handle(std::move(reply)) || hopped;
  } while (headless_ && hopped);

  if (!decoding_.empty()) {
    // Headless, the decoding of this frame's images is joined; a window frame takes what is done.
    for (ImageDecoder::Result& result : decoder_.Take(headless_)) {
      auto it = decoding_.find(result.id);
      if (it == decoding_.end()) continue;
      Ready ready{.id = result.id, .state = it->second.state, .status = it->second.status, .bytes = it->second.bytes};
      if (result.image)
        ready.image = std::move(result.image);
      else
        ready.error = "cannot decode the image: " + result.error;
      ready_.push_back(std::move(ready));
      decoding_.erase(it);
    }
  }
  if (ready_.empty()) return;
  // Headless runs hand results over in the order they were asked for, whatever the sockets did.
  if (headless_)
    std::stable_sort(ready_.begin(), ready_.end(), [](const Ready& a, const Ready& b) { return a.id < b.id; });
  // A request asked for earlier in this very step (by a button press) waits for the next frame,
  // like every other: a result never comes in the frame that asked for it.
  const long long frame = Time::frameCount();
  // Emptied into a local so that results not yet due can go back into ready_ during the loop.
  std::vector<Ready> ready = std::move(ready_);
  ready_.clear();
  for (Ready& r : ready) {
    // A request asked for in frame 10 is held back in frame 10 and delivered in frame 11 at the
    // earliest.
    if (r.state->askedFrame >= frame)
      ready_.push_back(std::move(r));
    else
      Deliver(r);
  }
}

// Moves the outcome into the state that the caller's HttpRequest shares, then traces it. For an
// image, the traced bytes are the size of the download, not of the decoded picture.
void NetSystem::Deliver(Ready& r) {
  HttpRequest::State& s = *r.state;
  s.status = r.status;
  s.error = std::move(r.error);
  s.text = std::move(r.text);
  s.image = std::move(r.image);
  // Set after the other fields, so whoever sees done finds the result complete.
  s.done = true;
  std::vector<TraceField> fields{{"url", s.url}};
  // Status 0 means no reply came, as for a refused link, so the field is left out.
  if (s.status > 0) fields.push_back({"status", s.status});
  if (s.error.empty())
    fields.push_back({"bytes", static_cast<long long>(r.bytes)});
  else
    fields.push_back({"error", s.error});
  Trace::Emit("http", fields);
}

}  // namespace platform
