// The remote-settings client's chain, its mapping of the remote files and its cache file.
#include <zlib.h>

#include <algorithm>

#include "services/remote/ZEL_SDK/ZEL_Ads.h"
#include "tests/services/remote/RemoteFixture.h"

using namespace platform;
using namespace remotetest;
using Cache = ZEL_SDK::ZEL_Ads;
using ZEL_SDK::ZEL_Data;

namespace {

// Drives the client through its chain of settings file, creative group and app list, one file a
// frame, and checks what good and bad answers do to its state and to the cache file. A test sets
// bodies by URL, starts the client, steps frames, then reads the requests made, the error text and
// the cache bytes. NewRun acts as a restart that keeps the cache file, which is how an earlier
// good run can be compared with a later failed one. The last tests call the cache's encoder and
// decoder directly.
const std::string kClientApps = R"({"gameList": [{"name": "Doorstep", "playStoreLink": ")" + Link("com.test.doorstep") +
                                R"("}, {"name": "A", "playStoreLink": ")" + Link("com.test.a") +
                                R"(", "imageUrls": ["https://img.example/a.png"]}]})";

class Client : public RemoteFixture {};

TEST_F(Client, DownloadsTheThreeFilesOneAfterTheOtherFromTheUrlsItBuilds) {
  struct Case {
    const char* gameName;
    const char* group;
    std::string settingsUrl;
    std::string groupUrl;
  };
  // Spaces in the game name become underscores in the URL. An empty group is not a failure: the
  // chain goes on and asks for ".txt".
  const Case cases[] = {
      {"Doorstep", "G", kSettingsUrl + "Doorstep.txt", kGroupUrl + "G.txt"},
      {"Three Word Game", "G", kSettingsUrl + "Three_Word_Game.txt", kGroupUrl + "G.txt"},
      {"Doorstep", "", kSettingsUrl + "Doorstep.txt", kGroupUrl + ".txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gameName + std::string(" / group '") + c.group + "'");
    NewRun();
    WriteSettings(c.gameName);
    net->Set(c.settingsUrl, {.status = 200, .body = SettingsFile(c.group)});
    net->Set(c.groupUrl, {.status = 200, .body = R"({"appNames_GP": ["A"]})"});
    net->Set(kAppsUrl, {.status = 200, .body = kClientApps});
    StartClient();
    // Each file is asked for only once the one before has been parsed.
    EXPECT_EQ(net->requested(), std::vector<std::string>{c.settingsUrl});
    Step();
    EXPECT_EQ(net->requested(), (std::vector<std::string>{c.settingsUrl, c.groupUrl}));
    EXPECT_EQ(client->error(), "");
    Step();
    // error() also carries progress: it names the step just finished, so text in it does not by
    // itself mean failure. Failures are told by their message and by initializing() reading
    // "false".
    EXPECT_EQ(client->error(), "CreativeGroups");
    EXPECT_EQ(net->requested().back(), kAppsUrl);
    Step();
    EXPECT_TRUE(client->isInitialized);
    EXPECT_EQ(client->initializing(), "true");
    EXPECT_EQ(client->error(), "AppsList");
    std::string error;
    // Decodes the bytes on disk instead of asking the client, so the check covers what a later run
    // will find.
    auto cached = Cache::Decode(CacheBytes(), error);
    ASSERT_TRUE(cached) << error;
    EXPECT_EQ(cached->remoteSettings_ZEL.creativeGroup, c.group);
    EXPECT_EQ(cached->creativeGroup.appNames_GP, std::vector<std::string>{"A"});
    // Both apps are cached although the group names only A; the list is stored whole, not filtered
    // by group.
    ASSERT_EQ(cached->appsList.gameList.size(), 2u);
    EXPECT_EQ(cached->appsList.gameList[1].imageUrls, std::vector<std::string>{"https://img.example/a.png"});
  }
}

TEST_F(Client, AnEmptyGameNameDownloadsNothing) {
  WriteSettings("");
  StartClient();
  Step(3);
  EXPECT_TRUE(net->requested().empty());
  EXPECT_EQ(log.Count("Game Name Is missing"), 1);
  EXPECT_FALSE(client->isInitialized);
}

TEST_F(Client, OfflineTheFirstRunHasNoSettingsAndALaterRunHasTheCachedOnes) {
  Offline();
  StartClient();
  Step(3);
  EXPECT_FALSE(client->isInitialized);
  EXPECT_EQ(client->initializing(), "false");
  // The message joins three parts without separators: the fixed text, the label of the file, and
  // the network's own error. The missing space after AppRemoteSettings is part of what is
  // expected.
  EXPECT_EQ(client->error(), "Could not download file: AppRemoteSettingsCould not resolve host: remote.test.example");
  EXPECT_EQ(log.Count(client->error()), 1);
  EXPECT_EQ(net->requested().size(), 1u) << "nothing is retried";
  EXPECT_FALSE(client->GetRemoteSettings());
  EXPECT_EQ(log.Count("ZEL SDK not initialize"), 1);
  EXPECT_FALSE(std::filesystem::exists(Cache::Path()));

  NewRun();
  ServeChain(R"(["A"])", kClientApps);
  StartClient();
  RunUntilLoaded();
  const std::string cache = CacheBytes();

  NewRun();
  Offline();
  StartClient();
  Step(3);
  // isInitialized speaks for this run's downloads alone. It stays false here even though the
  // cached settings can be read.
  EXPECT_FALSE(client->isInitialized);
  auto settings = client->GetRemoteSettings();
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->admobGPBanner, "banner-1");
  EXPECT_EQ(CacheBytes(), cache);
}

// At every step, a file that does not map stops the chain with one line and leaves the working
// records and the earlier cache as they were.
TEST_F(Client, AFileThatDoesNotMapStopsTheChainAndTheCacheStaysByteForByte) {
  ServeChain(R"(["A"])", kClientApps);
  StartClient();
  RunUntilLoaded();
  const std::string earlier = CacheBytes();
  ASSERT_FALSE(earlier.empty());

  const std::vector<std::pair<const char*, std::string>> bodies = {
      {"not JSON", "{\"creativeGroup\": "}, {"null", "null"}, {"an array", "[]"}, {"a string", "\"text\""}};
  const std::string urls[] = {kSettingsUrl + "Doorstep.txt", kGroupUrl + "G.txt", kAppsUrl};
  // Mistyped per file: a number for a string, a string for a list, a number inside a list of apps.
  const std::string mistyped[] = {R"({"creativeGroup": 5})", R"({"appNames_GP": "A"})",
                                  R"({"gameList": [{"name": 3}]})"};
  for (int step = 0; step < 3; ++step) {
    std::vector<std::pair<std::string, std::string>> all(bodies.begin(), bodies.end());
    all.emplace_back("mistyped", mistyped[step]);
    for (const auto& [what, body] : all) {
      SCOPED_TRACE("file " + std::to_string(step + 1) + ": " + what);
      NewRun();
      // The group now lists A and B where the first run had only A, so a cache written by this
      // run, even from a chain cut short, would differ from the earlier bytes.
      ServeChain(R"(["A", "B"])", kClientApps);
      net->Set(urls[step], {.status = 200, .body = body});
      log.Clear();
      StartClient();
      // One frame more than a full chain needs, so a client that wrongly went on would have had
      // time to finish.
      Step(4);
      EXPECT_FALSE(client->isInitialized);
      EXPECT_EQ(client->initializing(), "false");
      EXPECT_EQ(client->error(), "Could not parse config file");
      EXPECT_EQ(log.Count("Could not parse config file"), 1);
      EXPECT_EQ(net->requested().size(), static_cast<std::size_t>(step + 1)) << "the chain stops there";
      EXPECT_EQ(CacheBytes(), earlier);
      ASSERT_TRUE(client->GetRemoteSettings());
      EXPECT_EQ(client->GetRemoteSettings()->creativeGroup, "G");
    }
  }
}

TEST_F(Client, ExtraKeysAreSkippedAndMissingOnesStayEmpty) {
  net->Set(kSettingsUrl + "Doorstep.txt",
           {.status = 200, .body = R"({"admobGPBanner": "b", "comment": "new key", "nested": {"x": [1, 2]},
                                      "creativeGroup": "G"})"});
  net->Set(kGroupUrl + "G.txt", {.status = 200, .body = R"({"appNames_GP": ["A"], "appNames_WEB": ["W"]})"});
  net->Set(kAppsUrl, {.status = 200, .body = R"({"gameList": [{"name": "A", "rating": 4.5, "playStoreLink": "x"}],
                                                 "updated": "2026-12-01"})"});
  StartClient();
  // One frame for each file is the most the chain may take; the unknown keys must not cost it
  // more.
  ASSERT_LE(RunUntilLoaded(), 3);
  auto settings = client->GetRemoteSettings();
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->admobGPBanner, "b");
  EXPECT_EQ(settings->admobGPInterstitial, "");
  EXPECT_EQ(settings->unityAdsIOS, "");
  std::string error;
  auto cached = Cache::Decode(CacheBytes(), error);
  ASSERT_TRUE(cached) << error;
  // "x" is no usable link, yet the client keeps it as it came. Refusing a link is left to the
  // bridge, when it stores the rate link.
  EXPECT_EQ(cached->appsList.gameList.at(0).playStoreLink, "x");
  EXPECT_TRUE(cached->appsList.gameList.at(0).imageUrls.empty());
  EXPECT_TRUE(cached->creativeGroup.appNames_IOS.empty());
}

// The group's name goes into a URL: one plain file name or nothing.
TEST_F(Client, ACreativeGroupNameThatIsNotAPlainFileNameIsADownloadFailure) {
  // Each name with whether it is accepted. Letters, digits, hyphen, underscore and dot pass, up to
  // 64 characters; 65 are too many, and "." and ".." are refused although dots are allowed inside
  // a name.
  const std::vector<std::pair<std::string, bool>> names = {{"Doorstep-Family_2.v1", true},
                                                           {std::string(64, 'g'), true},
                                                           {"../secrets", false},
                                                           {"a/b", false},
                                                           {"..", false},
                                                           {".", false},
                                                           {std::string(65, 'g'), false},
                                                           {"with space", false},
                                                           {"q?x=1", false},
                                                           {"%2e%2e", false}};
  for (const auto& [name, plain] : names) {
    SCOPED_TRACE(name);
    NewRun();
    net->Set(kSettingsUrl + "Doorstep.txt", {.status = 200, .body = SettingsFile(name)});
    // Refused names get an answer too, so a request wrongly made for one would succeed instead of
    // ending in a download failure.
    net->Set(kGroupUrl + name + ".txt", {.status = 200, .body = "{}"});
    StartClient();
    Step();
    if (plain) {
      ASSERT_EQ(net->requested().size(), 2u);
      EXPECT_EQ(net->requested()[1], kGroupUrl + name + ".txt");
    } else {
      EXPECT_EQ(net->requested().size(), 1u);
      // A result of 0 from rfind at position 0 means the error begins with this text; the rest of
      // the message is left open.
      EXPECT_EQ(client->error().rfind("Could not download file: CreativeGroupthe creative group name", 0), 0u)
          << client->error();
      EXPECT_EQ(client->initializing(), "false");
    }
  }
}

ZEL_Data SomeRecords() {
  ZEL_Data data;
  // The quotes need escaping in JSON and the last two bytes are one UTF-8 character, so the round
  // trip covers both.
  data.remoteSettings_ZEL.admobGPBanner = "banner \"quoted\" \xc3\xa9";
  data.remoteSettings_ZEL.creativeGroup = "G";
  data.creativeGroup.appNames_GP = {"A", "B"};
  data.appsList.gameList.push_back({"A", Link("a"), "", {"https://img.example/a.png", "https://img.example/b.png"}});
  return data;
}

TEST(ZelCache, RecordsComeBackAsTheyWereWritten) {
  const ZEL_Data data = SomeRecords();
  const std::string bytes = Cache::Encode(data);
  ASSERT_EQ(bytes.substr(0, 4), "ZELC");
  std::string error;
  auto back = Cache::Decode(bytes, error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->remoteSettings_ZEL.admobGPBanner, data.remoteSettings_ZEL.admobGPBanner);
  EXPECT_EQ(back->creativeGroup.appNames_GP, data.creativeGroup.appNames_GP);
  ASSERT_EQ(back->appsList.gameList.size(), 1u);
  EXPECT_EQ(back->appsList.gameList[0].imageUrls, data.appsList.gameList[0].imageUrls);
  // Encoding the decoded records again must give the same bytes, which also covers the fields not
  // compared one by one above.
  EXPECT_EQ(Cache::Encode(*back), bytes);
}

// Whatever the file holds, it is a whole cache or no cache, with one line.
TEST_F(Client, AHostileCacheIsNoCache) {
  const std::string good = Cache::Encode(SomeRecords());
  auto with = [&](std::size_t at, char c) {
    std::string b = good;
    b[at] = c;
    return b;
  };
  // Builds a cache file around any text with a correct header: 8 bytes borrowed from a real cache,
  // then the length and the CRC-32 of the text, 4 bytes each, lowest byte first. A length of 300
  // is written as 2c 01 00 00.
  auto rehead = [](const std::string& json) {
    // A header that matches: the fault is in the records themselves.
    ZEL_Data none;
    std::string b = Cache::Encode(none).substr(0, 8);
    for (int i = 0; i < 4; ++i) b += static_cast<char>((json.size() >> (8 * i)) & 0xff);
    const std::uint32_t crc = static_cast<std::uint32_t>(
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(json.data()), static_cast<uInt>(json.size())));
    for (int i = 0; i < 4; ++i) b += static_cast<char>((crc >> (8 * i)) & 0xff);
    return b + json;
  };
  // Bytes 0, 4, 8 and 12 fall in the magic, version, length and checksum; flipping one bit of byte
  // 12 guarantees a different checksum. The oversized file is valid JSON with a matching header, 2
  // bytes over MaxBytes, so nothing but the size limit can reject it. The last entry passes its
  // length of 13 because it starts with a zero byte, at which a plain C string would end.
  const std::vector<std::pair<const char*, std::string>> files = {
      {"empty", ""},
      {"another magic", with(0, 'X')},
      {"another version", with(4, 2)},
      {"a longer length", with(8, static_cast<char>(good[8] + 1))},
      {"a wrong checksum", with(12, static_cast<char>(good[12] ^ 1))},
      {"a flipped record byte", with(good.size() - 3, 'Q')},
      {"truncated", good.substr(0, good.size() - 10)},
      {"only the header", good.substr(0, 16)},
      {"extended", good + "trailing"},
      {"checksummed JSON that is not JSON", rehead("{\"appsList\": ")},
      {"checksummed JSON of the wrong shape", rehead(R"({"appsList": {"gameList": "all"}})")},
      {"checksummed null", rehead("null")},
      {"larger than 1 MiB", rehead(std::string(Cache::MaxBytes, ' ') + "{}")},
      {"an old raw object graph", std::string("\x00\x01\x00\x00\x00\xff\xff\xff\xff\x01\x00\x00\x00", 13)},
  };
  // No frame is stepped after this, so the client has parsed nothing itself and GetRemoteSettings
  // below depends on the cache file.
  StartClient();
  for (const auto& [what, bytes] : files) {
    SCOPED_TRACE(what);
    std::filesystem::remove(Cache::Path());
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before GetData reads it.
    std::ofstream(Cache::Path(), std::ios::binary) << bytes;
    log.Clear();
    EXPECT_FALSE(Cache::GetData());
    // Counted before GetRemoteSettings is called, since that logs a line of its own when it finds
    // no settings.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].rfind("ZEL cache ", 0), 0u) << log.Lines()[0];
    EXPECT_FALSE(client->GetRemoteSettings());
  }
  std::filesystem::remove(Cache::Path());
  // The path exists but cannot be read as a file; this too must come back as no cache, not as an
  // exception.
  std::filesystem::create_directory(Cache::Path());
  EXPECT_FALSE(Cache::GetData()) << "a folder in its place";
}

}  // namespace
