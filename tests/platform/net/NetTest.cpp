// The net layer against a real server on 127.0.0.1: libcurl's transfers with short limits, the
// link rules, redirects, size caps and images; and the scripted transport tests use instead.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/serveremote/LoopbackServer.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/net/Http.h"
#include "platform/net/NetSystem.h"
#include "platform/net/ScriptedTransport.h"
#include "platform/net/UrlRule.h"
#include "platform/system/Trace.h"
#include "platform/ui/Sprite.h"
#include "tests/support/TempFolder.h"

using namespace platform;

namespace {

// A file that cannot be opened gives an empty string, not an error, so a wrong path shows up later
// in the test that uses the bytes. Binary mode keeps a PNG's line-end bytes as they are.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A PNG that declares the given sides and holds nothing after its header.
std::string PngHeaderOnly(std::uint32_t width, std::uint32_t height) {
  // No byte here is zero, so building the string from a plain literal keeps all eight of them.
  std::string bytes = "\x89PNG\r\n\x1a\n";
  // Appends a number as four bytes, highest first, as PNG stores them: 60000 is 0xEA60 and becomes
  // 00 00 EA 60.
  auto be = [&](std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>((v >> shift) & 0xff);
  };
  // The length of the chunk's data: two sides of four bytes each and the five bytes after them.
  be(13);
  bytes += "IHDR";
  be(width);
  be(height);
  // The length is passed because the bytes hold zeros: without it the string would end after two
  // bytes and the chunk would be short.
  bytes += std::string("\x08\x06\x00\x00\x00", 5);
  be(0);  // the chunk's CRC: never read, the sides are refused first
  return bytes;
}

constexpr float kDt = 1.0f / 60.0f;

// Fields not set here keep their defaults, and the table below leans on those too: its 3
// redirects, its 512 pixels on a side and the 256 bytes a second that the slow route stays under.
NetSettings ShortLimits() {
  NetSettings s;
  s.connectSeconds = 2;
  s.textSeconds = 4;
  s.imageSeconds = 4;
  // Shorter than textSeconds, so a dripping reply is ended as too slow before the overall limit
  // can end it.
  s.lowSpeedSeconds = 1;
  // One byte less than the /oversized route sends, so that case tests the exact edge.
  s.maxTextBytes = 1024;
  s.maxImageBytes = 64 * 1024;
  return s;
}

// Routes for every way a download can go wrong. Handlers that hold a reply back end when the
// fixture goes, so no server thread outlives it.
class NetFixture : public ::testing::Test {
 protected:
  // Routes are added before the server starts. Their handlers run on the server's threads, so the
  // flags they share with the test are read under mutex_.
  void SetUp() override {
    auto& s = server_.server();
    s.Get("/ok.txt", [](const httplib::Request&, httplib::Response& r) { r.set_content("hello", "text/plain"); });
    s.Get("/hop", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/ok.txt"); });
    s.Get("/loop", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("/loop"); });
    s.Get("/to-file", [](const httplib::Request&, httplib::Response& r) { r.set_redirect("file:///etc/passwd"); });
    s.Get("/to-outside",
          [](const httplib::Request&, httplib::Response& r) { r.set_redirect("https://outside.example/x.txt"); });
    s.Get("/404", [](const httplib::Request&, httplib::Response& r) { r.status = 404; });
    s.Get("/500", [](const httplib::Request&, httplib::Response& r) { r.status = 500; });
    s.Get("/oversized",
          [](const httplib::Request&, httplib::Response& r) { r.set_content(std::string(1025, 'o'), "text/plain"); });
    // No length is declared here, so the cap can only be noticed while the body arrives: 300-byte
    // pieces pass 1024 with the fourth, at 1200. The stream still ends after 64 KiB, so a client
    // that ignored the cap would get a complete reply and the case would fail.
    s.Get("/chunked-oversized", [](const httplib::Request&, httplib::Response& r) {
      r.set_chunked_content_provider("text/plain", [](std::size_t offset, httplib::DataSink& sink) {
        const std::string chunk(300, 'c');
        if (offset > 64 * 1024) {
          sink.done();
          return true;
        }
        return sink.write(chunk.data(), chunk.size());
      });
    });
    // Declares 1000 bytes and sends 100. The status line has already gone out by then, which is
    // why the table expects status 200 together with an error.
    s.Get("/truncated", [](const httplib::Request&, httplib::Response& r) {
      r.set_content_provider(1000, "text/plain", [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
        if (offset > 0) return false;  // closes the connection short of the declared length
        const std::string part(100, 't');
        return sink.write(part.data(), part.size());
      });
    });
    // One byte per tenth of a second up to about 200 bytes would take some twenty seconds, so only
    // a limit on the client's side can end this within the test's time.
    s.Get("/slow", [this](const httplib::Request&, httplib::Response& r) {
      r.set_chunked_content_provider("text/plain", [this](std::size_t offset, httplib::DataSink& sink) {
        // Ten bytes a second: far under the limit's 256.
        if (offset > 200 || Hold(std::chrono::milliseconds(100))) {
          sink.done();
          return true;
        }
        return sink.write("z", 1);
      });
    });
    // Thirty seconds is past each time limit in ShortLimits, so the client gives up first. Hold
    // returns early when the fixture ends.
    s.Get("/silent", [this](const httplib::Request&, httplib::Response& r) {
      Hold(std::chrono::seconds(30));
      r.set_content("late", "text/plain");
    });
    s.Get("/held", [this](const httplib::Request&, httplib::Response& r) {
      std::unique_lock lock(mutex_);
      // Wakes for the test's Release as well as for the end of the fixture, unlike Hold, which
      // goes on sleeping through a Release.
      released_.wait_for(lock, std::chrono::seconds(30), [this] { return release_ || stopping_; });
      r.set_content("released", "text/plain");
    });
    // png_ is filled when the fixture is built and not changed afterwards, so the server's threads
    // read it without the lock.
    s.Get("/icon.png", [this](const httplib::Request&, httplib::Response& r) { r.set_content(png_, "image/png"); });
    s.Get("/huge.png", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(PngHeaderOnly(60000, 60000), "image/png");
    });
    // The 16x16 header is acceptable, but what follows is no image data. The reply therefore
    // passes a check of the header and fails only when it is really decoded.
    s.Get("/broken.png", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(PngHeaderOnly(16, 16) + std::string(64, '\x7f'), "image/png");
    });
    std::string error;
    // A fatal failure in SetUp makes gtest skip the test's body, so no test runs against a server
    // that did not start.
    ASSERT_TRUE(server_.Start(error)) << error;
    // A port that was just given up: nothing answers there.
    LoopbackServer closed;
    ASSERT_TRUE(closed.Start(error)) << error;
    // Kept as a string of the fixture's own, since the server it came from is gone when SetUp
    // returns.
    refusedAddress_ = closed.address();
  }

  // The order matters: the client goes first, then the sleeping handlers are woken, then the
  // server stops. Without the wake-up a handler could sleep out its thirty seconds.
  void TearDown() override {
    // Reset by hand because engine_ is declared before server_: left to the destructors, which run
    // in reverse order, it would outlive the server.
    engine_.reset();
    {
      // The flag changes under the lock, so a handler that has just tested it and is about to
      // sleep cannot miss the notification.
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    released_.notify_all();
    server_.Stop();
  }

  /// Waits up to duration, or until the fixture ends; true when it ended.
  bool Hold(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex_);
    // The wait gives up the mutex while it sleeps, so several handlers can be held at once. A
    // wake-up by Release finds stopping_ still false and the wait goes on.
    return released_.wait_for(lock, duration, [this] { return stopping_; });
  }

  // There is no way back: release_ stays true for the rest of the test, and a later request to
  // /held is answered at once. gtest builds a new fixture for each test.
  void Release() {
    {
      std::lock_guard lock(mutex_);
      release_ = true;
    }
    released_.notify_all();
  }

  std::string Url(const std::string& path) const { return server_.address() + path; }

  /// An engine whose only system is a net layer over libcurl with short limits.
  NetSystem& Net(bool headless) {
    // The engine owns the system, so the returned reference is good until TearDown resets engine_.
    return engine_->AddSystem(
        std::make_unique<NetSystem>(NetOptions{.headless = headless, .transport = nullptr, .settings = ShortLimits()}));
  }
  void Step() { engine_->Frame(kDt); }

  // Goes before the server stops, so that no kept-alive connection holds a server thread.
  std::optional<Engine> engine_{std::in_place};

  LoopbackServer server_;
  std::string refusedAddress_;
  std::string png_ = ReadFile(DOORSTEP_SOURCE_DIR "/content/sprites/SoundOn.png");
  // Guards stopping_ and release_, which the test's thread writes and the server's threads read.
  std::mutex mutex_;
  std::condition_variable released_;
  bool stopping_ = false;
  bool release_ = false;
};

struct Case {
  const char* name;
  // The word "refused" is a special case: the test swaps it for an address where nothing listens.
  std::string url;  // a path on the test server, or a whole link
  HttpKind kind;
  long status;        // expected; 0: no reply
  std::string error;  // a part of the expected error; empty: success; "*": any error
};

TEST_F(NetFixture, EveryHeadlessTransferEndsWithinItsLimitsAndIsDeliveredInTheNextFrame) {
  // The status shows how far a transfer got: 0 when no reply came or the link was refused, 200
  // with an error when the body was cut off or rejected, and 302 when the last reply was a
  // redirect that was not followed.
  const std::vector<Case> cases = {
      {"text", "/ok.txt", HttpKind::Text, 200, ""},
      {"redirect followed", "/hop", HttpKind::Text, 200, ""},
      {"image", "/icon.png", HttpKind::Image, 200, ""},
      {"refused connection", "refused", HttpKind::Text, 0, "connect"},
      {"no reply", "/silent", HttpKind::Text, 0, "*"},
      {"not found", "/404", HttpKind::Text, 404, "404"},
      {"server error", "/500", HttpKind::Text, 500, "500"},
      {"truncated", "/truncated", HttpKind::Text, 200, "transfer closed"},
      {"oversized", "/oversized", HttpKind::Text, 200, "larger than 1024 bytes"},
      {"chunked oversized", "/chunked-oversized", HttpKind::Text, 200, "larger than 1024 bytes"},
      {"slow drip", "/slow", HttpKind::Text, 200, "too slow"},
      {"redirect loop", "/loop", HttpKind::Text, 302, "more than 3 redirects"},
      {"redirect to a file", "/to-file", HttpKind::Text, 302, "refused the redirect to file:///etc/passwd: only https"},
      {"redirect to an outside host", "/to-outside", HttpKind::Text, 302,
       "https://outside.example/x.txt: outside hosts are off"},
      {"not a PNG", "/ok.txt", HttpKind::Image, 200, "not a PNG image"},
      {"60000x60000 header", "/huge.png", HttpKind::Image, 200, "60000x60000 is larger than 512 on a side"},
      // Headless, an icon is known by its header; where something draws it is decoded (below).
      {"undecodable PNG, headless", "/broken.png", HttpKind::Image, 200, ""},
      {"file link", "file:///etc/passwd", HttpKind::Text, 0, "refused file:///etc/passwd: only https links"},
      {"ftp link", "ftp://127.0.0.1/x", HttpKind::Text, 0, "only https links"},
      {"http to an outside host", "http://outside.example/x.txt", HttpKind::Text, 0, "only https links"},
      {"https to an outside host", "https://outside.example/x.txt", HttpKind::Text, 0, UrlRule::HeadlessRefusal},
      {"not a link", "nothing here", HttpKind::Text, 0, "refused nothing here: a link holds no spaces"},
  };
  // Headless, one frame waits for the transfers to end, which is why a single Step per case is
  // enough.
  NetSystem& net = Net(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Only entries that begin with a slash get the server's address. Whole links, and the text
    // that is no link, go to the net layer unchanged.
    std::string url = c.url;
    if (url == "refused")
      url = refusedAddress_ + "/x";
    else if (url.starts_with("/"))
      url = Url(url);
    HttpRequest request = c.kind == HttpKind::Text ? Http::GetText(url) : Http::GetImage(url);
    // Holds for refused links too: they also fail through the next frame's delivery and not inside
    // the call, so callers see one order of events.
    EXPECT_FALSE(request.isDone()) << "results come at the next frame's first step";
    Step();
    // Fatal, since status and error mean nothing before delivery; it ends the whole table, not
    // just this case.
    ASSERT_TRUE(request.isDone());
    EXPECT_EQ(net.pending(), 0u);
    EXPECT_EQ(request.status(), c.status) << request.error();
    if (c.error.empty()) {
      EXPECT_TRUE(request.ok()) << request.error();
    } else {
      EXPECT_FALSE(request.ok());
      if (c.error != "*") {
        // Looks for a part of the message, so the wording around it may change.
        EXPECT_NE(request.error().find(c.error), std::string::npos) << request.error();
      }
      EXPECT_EQ(request.error().find('\n'), std::string::npos) << "one line";
    }
  }
}

TEST_F(NetFixture, RepliesCarryTheirTextAndDecodedImage) {
  // Decoded as a program that draws decodes it (a headless one knows the icon by its header).
  Sprite::UseDecoder(&Sprite::Decode, &Sprite::PrepareImageLibrary, &Sprite::EndImageLibraryThread);
  Net(true);
  // Goes through the redirect, so the text must be that of the page it leads to.
  HttpRequest text = Http::GetText(Url("/hop"));
  HttpRequest image = Http::GetImage(Url("/icon.png"));
  Step();
  EXPECT_EQ(text.text(), "hello");
  ASSERT_TRUE(image.image());
  std::string error;
  // The same file decoded without the net layer is the reference: equal pixels show that the
  // transfer and the decoding on delivery changed nothing.
  auto direct = Sprite::Decode(std::span(reinterpret_cast<const std::uint8_t*>(png_.data()), png_.size()), error);
  ASSERT_TRUE(direct) << error;
  EXPECT_EQ(image.image()->width(), direct->width());
  EXPECT_EQ(image.image()->pixels(), direct->pixels());
  // This icon succeeds in the table above, where only its header is read. With a decoder in place
  // it must fail.
  HttpRequest broken = Http::GetImage(Url("/broken.png"));
  Step();
  EXPECT_FALSE(broken.ok());
  EXPECT_NE(broken.error().find("cannot decode the image"), std::string::npos) << broken.error();
  // The decoder is set by a static call and would otherwise carry over to later tests, where the
  // headless table expects an undecodable icon to pass.
  Sprite::UseDecoder(nullptr);
}

TEST_F(NetFixture, AWindowFrameNeverWaitsForATransfer) {
  Net(false);
  // Asked first and held back, so the icon asked after it also shows whether one stuck transfer
  // blocks another.
  HttpRequest held = Http::GetText(Url("/held"));
  HttpRequest image = Http::GetImage(Url("/icon.png"));
  // Had a frame waited for the held reply, it would have ended by the low-speed limit.
  for (int frame = 0; frame < 200; ++frame) Step();
  EXPECT_FALSE(held.isDone());
  Release();
  // The replies come in whichever frame they are ready: the first one after the release on a
  // fast machine, a later one on a busy one.
  const auto safety = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The deadline turns a reply that never comes into failed checks below instead of an endless
  // loop.
  while ((!held.isDone() || !image.isDone()) && std::chrono::steady_clock::now() < safety) {
    Step();
    // Gives the processor to other threads, such as the server's, which have to run before a reply
    // can arrive.
    std::this_thread::yield();
  }
  EXPECT_EQ(held.text(), "released") << held.error();
  EXPECT_TRUE(image.ok()) << image.error();
  EXPECT_TRUE(image.image());
}

TEST_F(NetFixture, EachDeliveryIsOneHttpTraceLine) {
  TempFolder folder;
  const std::string path = folder.path() + "/trace.jsonl";
  // Opened before the requests and closed before the file is read, so that the file holds these
  // three deliveries and nothing is still being written.
  ASSERT_TRUE(Trace::Open(path));
  Net(true);
  // The returned requests are dropped at once: a delivery is made and traced even when nobody
  // keeps the handle.
  Http::GetText(Url("/ok.txt"));
  Http::GetText(Url("/404"));
  Http::GetText("https://outside.example/");
  Step();
  Trace::Close();
  std::vector<nlohmann::json> lines;
  std::istringstream in(ReadFile(path));
  // Each line is parsed on its own, and one that is not valid JSON throws, which gtest reports as
  // a failure.
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["event"], "http");
  EXPECT_EQ(lines[0]["url"], Url("/ok.txt"));
  EXPECT_EQ(lines[0]["status"], 200);
  // The length of "hello".
  EXPECT_EQ(lines[0]["bytes"], 5);
  EXPECT_FALSE(lines[0].contains("error"));
  EXPECT_EQ(lines[1]["status"], 404);
  EXPECT_EQ(lines[1]["error"], "HTTP/1.1 404 Not Found");
  EXPECT_FALSE(lines[1].contains("bytes"));
  // A refused link got no reply, so the key is left out; it is not written as 0.
  EXPECT_FALSE(lines[2].contains("status"));
  EXPECT_EQ(lines[2]["error"], UrlRule::HeadlessRefusal);
}

TEST(NetRules, LinksAreFetchedOnlyOverHttpsOrFromThisMachine) {
  struct Rule {
    const char* url;
    bool window;
    bool headless;
  };
  const Rule rules[] = {
      {"https://remote.doorstep.example/a.txt", true, false},
      {"http://127.0.0.1:8080/a.txt", true, true},
      {"http://[::1]:8080/a.txt", true, true},
      {"http://LOCALHOST/a.txt", true, true},
      {"https://localhost/a.txt", true, true},
      {"http://remote.doorstep.example/a.txt", false, false},
      {"http://127.0.0.2/a.txt", false, false},
      {"file:///etc/passwd", false, false},
      {"gopher://127.0.0.1/", false, false},
      {"data:text/plain,hi", false, false},
      {"https://127.0.0.1.outside.example/", true, false},
      {"", false, false},
  };
  for (const Rule& r : rules) {
    // An empty refusal means the link is allowed. The second argument says whether outside hosts
    // may be reached, as they may in a window but not headless.
    EXPECT_EQ(UrlRule::Refusal(r.url, true).empty(), r.window) << r.url;
    EXPECT_EQ(UrlRule::Refusal(r.url, false).empty(), r.headless) << r.url;
  }
}

TEST(NetRules, SettingsThatWouldLeaveATransferUnboundedAreRefused) {
  EXPECT_EQ(NetSettings{}.Check(), "");
  std::vector<std::pair<NetSettings, std::string>> bad;
  // Starts from the defaults, which were just shown to pass, and changes one field, so that field
  // alone can cause the refusal.
  auto with = [&](auto edit, std::string field) {
    NetSettings s;
    edit(s);
    bad.emplace_back(s, std::move(field));
  };
  with([](NetSettings& s) { s.connectSeconds = 0; }, "connectSeconds");
  with([](NetSettings& s) { s.textSeconds = -1; }, "textSeconds");
  // Too large is refused like zero or less, since such a limit would in effect be none.
  with([](NetSettings& s) { s.imageSeconds = 1e9f; }, "imageSeconds");
  with([](NetSettings& s) { s.lowSpeedBytesPerSecond = 0; }, "lowSpeedBytesPerSecond");
  with([](NetSettings& s) { s.lowSpeedSeconds = 0; }, "lowSpeedSeconds");
  with([](NetSettings& s) { s.maxTextBytes = 0; }, "maxTextBytes");
  with([](NetSettings& s) { s.maxImageBytes = -5; }, "maxImageBytes");
  with([](NetSettings& s) { s.maxRedirects = -1; }, "maxRedirects");
  with([](NetSettings& s) { s.maxImageSide = 100000; }, "maxImageSide");
  // Searching from position 0 only, rfind gives 0 exactly when the message begins with the field's
  // name. An empty message gives npos, so settings that were accepted fail here.
  for (const auto& [settings, field] : bad) EXPECT_EQ(settings.Check().rfind(field, 0), 0u) << field;
}

// The seam the game's tests use: replies by URL, released at a chosen frame or never.
TEST(ScriptedNet, RepliesComeAtTheirFrameInTheOrderAskedAndANeverReplyNeverComes) {
  Engine engine;
  auto scripted = std::make_unique<ScriptedTransport>();
  // Taken before the pointer is moved away. The transport itself stays where it is, owned by the
  // net system, so the reference holds as long as the engine does.
  ScriptedTransport& transport = *scripted;
  engine.AddSystem(std::make_unique<NetSystem>(NetOptions{.headless = true, .transport = std::move(scripted)}));
  transport.Set("https://a.example/1", {.status = 200, .body = "one", .releaseFrame = 5});
  transport.Set("https://a.example/2", {.status = 200, .body = "two"});
  transport.Set("https://a.example/3", {.never = true});
  // 307200 bytes, over the default text limit of 262144, which applies because no settings are
  // passed.
  transport.Set("https://a.example/big", {.status = 200, .body = std::string(300 * 1024, 'b')});
  HttpRequest first = Http::GetText("https://a.example/1");
  HttpRequest second = Http::GetText("https://a.example/2");
  HttpRequest never = Http::GetText("https://a.example/3");
  HttpRequest big = Http::GetText("https://a.example/big");
  HttpRequest unknown = Http::GetText("https://a.example/unknown");
  engine.Frame(1.0f / 60);
  EXPECT_TRUE(second.ok());
  EXPECT_TRUE(big.isDone());
  EXPECT_NE(big.error().find("larger than 262144 bytes"), std::string::npos) << big.error();
  EXPECT_NE(unknown.error().find("no scripted reply"), std::string::npos);
  EXPECT_FALSE(first.isDone());
  while (Time::frameCount() < 4) engine.Frame(1.0f / 60);
  // Frame 4 has run and the reply is due at 5, so this is the last frame in which it must still be
  // missing.
  EXPECT_FALSE(first.isDone());
  engine.Frame(1.0f / 60);
  EXPECT_EQ(first.text(), "one");
  for (int i = 0; i < 100; ++i) engine.Frame(1.0f / 60);
  EXPECT_FALSE(never.isDone());
  // The request without a scripted reply and the one that never ends are counted as well.
  EXPECT_EQ(transport.requested().size(), 5u);
}

// Asks at frame step 1, ahead of the net layer, as a button press does.
class AskingSystem : public EngineSystem {
 public:
  void ReadInput() override {
    // Asked during frame 3's input step. The net layer has its turn later in that same frame, yet
    // must leave the request for frame 4.
    if (Time::frameCount() == 3) request = Http::GetText("https://a.example/2");
    // The zero check keeps the first frame in which the reply was seen; later frames do not
    // overwrite it.
    if (request.isDone() && doneFrame == 0) doneFrame = Time::frameCount();
  }
  // Starts with an empty, unfinished state, so isDone can be called in the frames before anything
  // was asked.
  HttpRequest request{std::make_shared<HttpRequest::State>()};
  long long doneFrame = 0;
};

TEST(ScriptedNet, ARequestAskedInTheFirstStepOfAFrameIsDeliveredInTheNext) {
  Engine engine;
  // Added before the net layer so that its ReadInput runs first in each frame; the expected frame
  // 5 depends on this order.
  AskingSystem& asking = engine.AddSystem(std::make_unique<AskingSystem>());
  auto scripted = std::make_unique<ScriptedTransport>();
  scripted->Set("https://a.example/2", {.status = 200, .body = "two"});
  engine.AddSystem(std::make_unique<NetSystem>(NetOptions{.headless = true, .transport = std::move(scripted)}));
  for (int i = 0; i < 6; ++i) engine.Frame(1.0f / 60);
  EXPECT_EQ(asking.request.text(), "two");
  EXPECT_EQ(asking.doneFrame, 5) << "delivered at frame 4's step 1, seen by the asker at frame 5's";
}

// With no system to deliver a result in a later frame, the request has to come back already
// failed, or a caller polling isDone would wait forever.
TEST(ScriptedNet, WithoutANetLayerARequestFailsAtOnce) {
  HttpRequest request = Http::GetText("https://a.example/1");
  EXPECT_TRUE(request.isDone());
  EXPECT_FALSE(request.ok());
}

}  // namespace
