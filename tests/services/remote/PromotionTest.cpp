// Cross-promotion: the targeted list, the icon cache in rotation and the store links.
#include "platform/ui/Sprite.h"
#include "tests/services/remote/RemoteFixture.h"

using namespace platform;
using namespace remotetest;

namespace {

std::string Icon(const std::string& app, int n = 1) {
  return "https://img.example/" + app + std::to_string(n) + ".png";
}

// An apps list entry with the given icon URLs.
std::string App(const std::string& name, const std::vector<std::string>& icons) {
  // Two URLs become two quoted texts with a comma between them, and no URLs leave an empty array.
  // Nothing is escaped, so names and URLs must not hold quotes.
  std::string urls;
  for (const auto& u : icons) urls += (urls.empty() ? "\"" : ", \"") + u + "\"";
  return R"({"name": ")" + name + R"(", "playStoreLink": ")" + Link("com.test." + name) + R"(", "imageUrls": [)" +
         urls + "]}";
}

std::string Apps(const std::vector<std::string>& entries) {
  std::string list;
  for (const auto& e : entries) list += (list.empty() ? "" : ", ") + e;
  return R"({"gameList": [)" + list + "]}";
}

class Promotion : public RemoteFixture {
 protected:
  /// Every icon URL of these apps answers with a PNG.
  void ServeIcons(const std::vector<std::string>& urls, long long delayFrames = 0) {
    for (const auto& u : urls) net->Set(u, {.status = 200, .body = IconPng(), .delayFrames = delayFrames});
  }
  /// The image URLs asked for so far, in order.
  std::vector<std::string> Downloads() const {
    std::vector<std::string> out;
    // The transport also lists the three text files of the chain; the image host tells the icons
    // apart from them.
    for (const auto& u : net->requested())
      if (u.starts_with("https://img.example/")) out.push_back(u);
    return out;
  }
  int Rotation() const { return PlayerPrefs::GetInt(ZEL_SDK::ZEL_Settings::RotationKey, 0); }
  /// Loads the chain and runs n caching ticks of 3 s (the first comes with the apps list).
  void LoadAndTick(int ticks) {
    // A test may have started the client itself to look at it before loading. After NewRun the
    // pointer is null, so a new client is made.
    if (!client) StartClient();
    // A chain that never loads returns the limit of 20 frames and fails here.
    ASSERT_LE(RunUntilLoaded(), 3);
    Step();  // the first icon lands
    // Starts at 1 because the first tick has already run: LoadAndTick(5) adds four waits of 3 s,
    // 12 s in all.
    for (int i = 1; i < ticks; ++i) Run(ZEL_SDK::ZEL_Settings::cacheTick);
  }
};

TEST_F(Promotion, TheTargetedListLeavesThisGameOutAndTheIconsRotateThroughIt) {
  ServeChain(R"(["A", "Doorstep", "C"])", Apps({App("A", {Icon("a")}), App("Doorstep", {}), App("C", {Icon("c")})}));
  ServeIcons({Icon("a"), Icon("c")});
  EXPECT_EQ(client, nullptr);
  StartClient();
  EXPECT_EQ(client->GetNewGameAdLink(), "") << "no new game before this run's apps list";
  LoadAndTick(5);
  ASSERT_TRUE(client->targetedApps());
  EXPECT_EQ(*client->targetedApps(), (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(client->GetNewGameAdLink(), Link("com.test.A"));
  EXPECT_EQ(client->GetRateGameLink(), Link("com.test.Doorstep"));
  // Doorstep is out, so the list has two names and the five ticks use the indices 0, 1, 0, 1, 0.
  // The next index is then 1, the one for C.
  EXPECT_EQ(Downloads(), (std::vector<std::string>{Icon("a"), Icon("c"), Icon("a"), Icon("c"), Icon("a")}));
  EXPECT_EQ(Rotation(), 1) << "stored at once, so the next run goes on with C";
  EXPECT_EQ(log.Count("targeted_Apps is null initializing again wait..."), 1);

  // The five cached icons are handed out in the order they came, and each call removes the one it
  // returns.
  auto first = client->GetIconGameAd();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->label, "A");
  EXPECT_EQ(first->appURL, Link("com.test.A"));
  ASSERT_TRUE(first->texture);
  EXPECT_EQ(first->texture->width(), 128);
  EXPECT_EQ(client->GetIconGameAd()->label, "C") << "oldest first";
}

TEST_F(Promotion, AStoredIndexPastTheListStartsAgainAtTheFirstName) {
  // With two names an index of 7 goes back to 0, not to 7 modulo 2. That would be 1 and pick B.
  PlayerPrefs::SetInt(ZEL_SDK::ZEL_Settings::RotationKey, 7);
  ServeChain(R"(["A", "B"])", Apps({App("A", {Icon("a")}), App("B", {Icon("b")})}));
  ServeIcons({Icon("a"), Icon("b")});
  LoadAndTick(1);
  EXPECT_EQ(Downloads(), std::vector<std::string>{Icon("a")});
  EXPECT_EQ(Rotation(), 1);
}

// With several URLs the pick comes from all but the last, and a single URL is still used. For
// three URLs either of the first two passes, and the test does not ask that both turn up.
TEST_F(Promotion, TheIconUrlPickedNeverIsTheLastOfSeveral) {
  struct Case {
    std::vector<std::string> urls;
    std::vector<std::string> allowed;  // what may be picked
  };
  const std::vector<Case> cases = {
      {{Icon("a")}, {Icon("a")}},
      {{Icon("a", 1), Icon("a", 2)}, {Icon("a", 1)}},
      {{Icon("a", 1), Icon("a", 2), Icon("a", 3)}, {Icon("a", 1), Icon("a", 2)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.urls.size());
    // Gives each case an empty request list and a null client. The stored rotation index carries
    // over, which does no harm with one name in the list.
    NewRun();
    ServeChain(R"(["A"])", Apps({App("A", c.urls)}));
    ServeIcons(c.urls);
    LoadAndTick(6);
    const auto downloads = Downloads();
    ASSERT_EQ(downloads.size(), 6u);
    for (const auto& d : downloads) EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), d), c.allowed.end()) << d;
  }
}

TEST_F(Promotion, ANameWithoutAnAppOrWithoutIconsDownloadsNothingAndTheRotationGoesOn) {
  ServeChain(R"(["Ghost", "Bare", "A"])", Apps({App("Bare", {}), App("A", {Icon("a")})}));
  ServeIcons({Icon("a")});
  LoadAndTick(3);
  EXPECT_EQ(Downloads(), std::vector<std::string>{Icon("a")});
  EXPECT_EQ(Rotation(), 0) << "three ticks: past Ghost, Bare and A, back to the start";
  EXPECT_EQ(client->cachedIcons(), 1u);
  // The new game is the first name, whether or not the list has an app of that name.
  EXPECT_EQ(client->GetNewGameAdLink(), "");
}

TEST_F(Promotion, AnEmptyTargetedListDownloadsNothingAndLeavesTheRotationAlone) {
  PlayerPrefs::SetInt(ZEL_SDK::ZEL_Settings::RotationKey, 4);
  // The only name is this game's own, so nothing is left to promote. The stored 4 is not reset,
  // unlike an index past the end of a list that has names.
  ServeChain(R"(["Doorstep"])", Apps({App("Doorstep", {Icon("d")})}));
  LoadAndTick(4);
  EXPECT_TRUE(Downloads().empty());
  EXPECT_EQ(Rotation(), 4);
  EXPECT_FALSE(client->GetIconGameAd());
  EXPECT_EQ(client->GetNewGameAdLink(), "");
}

TEST_F(Promotion, AGameListedTwiceKeepsItsSecondEntryAndPromotesItself) {
  ServeChain(R"(["Doorstep", "Doorstep"])", Apps({App("Doorstep", {Icon("d")})}));
  ServeIcons({Icon("d")});
  LoadAndTick(1);
  // Only one of the two entries is taken out, so the other stays as a target, and the link and the
  // icon below are this game's own.
  EXPECT_EQ(*client->targetedApps(), std::vector<std::string>{"Doorstep"});
  EXPECT_EQ(client->GetNewGameAdLink(), Link("com.test.Doorstep"));
  EXPECT_EQ(Downloads(), std::vector<std::string>{Icon("d")});
}

TEST_F(Promotion, TheCacheSettlesAtSixAndTakesOneMoreAfterATake) {
  ServeChain(R"(["A"])", Apps({App("A", {Icon("a")})}));
  ServeIcons({Icon("a")});
  // The six ticks find 0 to 5 icons in the cache, and 5 still allows a download. A seventh finds 6
  // and fetches nothing.
  LoadAndTick(6);
  EXPECT_EQ(client->cachedIcons(), 6u) << "at most 5 still takes one more";
  Run(30);
  EXPECT_EQ(client->cachedIcons(), 6u);
  EXPECT_EQ(Downloads().size(), 6u);
  ASSERT_TRUE(client->GetIconGameAd());
  EXPECT_EQ(client->cachedIcons(), 5u);
  // The extra 0.1 s leaves the icon a few frames to land after the tick.
  Run(ZEL_SDK::ZEL_Settings::fullCacheTick + 0.1f);  // the full cache ticks every 10 s
  EXPECT_EQ(client->cachedIcons(), 6u);
}

TEST_F(Promotion, ARepliesLandingAfterTheNextTickPushTheCachePastSix) {
  ServeChain(R"(["A"])", Apps({App("A", {Icon("a")})}));
  // Each icon takes 4 s to come: the tick after a download still sees the cache as it was.
  ServeIcons({Icon("a")}, 240);
  StartClient();
  RunUntilLoaded();
  // Counted from the first tick, downloads are asked for at 0, 3, 6, 9, 12, 15 and 18 s, each
  // landing 4 s later. At 18 s only five have landed, so a seventh is still allowed. At 21 s the
  // cache holds six and the downloads stop, with the last one landing at 22 s.
  Run(40);
  EXPECT_EQ(client->cachedIcons(), 7u);
}

TEST_F(Promotion, ABadIconOnlySkipsItsTick) {
  ServeChain(R"(["A", "B"])", Apps({App("A", {Icon("a")}), App("B", {Icon("b")})}));
  net->Set(Icon("a"), {.status = 404});
  net->Set(Icon("b"), {.status = 200, .body = "not an image"});
  LoadAndTick(2);
  EXPECT_EQ(client->cachedIcons(), 0u);
  // The text is that of B's body, the later of the two failures.
  EXPECT_EQ(client->error(), "Could not download creative not a PNG image");
  EXPECT_TRUE(client->isInitialized);
  // Two ticks over two names bring the rotation back to A, so mending A's reply alone is enough
  // for the next tick.
  ServeIcons({Icon("a")});
  Run(ZEL_SDK::ZEL_Settings::cacheTick);
  EXPECT_EQ(client->cachedIcons(), 1u);
}

TEST_F(Promotion, LinksAreTheEmptyTextWhereTheListHasNoSuchApp) {
  ServeChain(R"(["Missing"])", Apps({App("Other", {})}));
  LoadAndTick(1);
  EXPECT_EQ(client->GetNewGameAdLink(), "");
  EXPECT_EQ(client->GetRateGameLink(), "");
  // With an empty link the call must stop before it tries to open anything, or a refusal would be
  // logged.
  client->ShowNewGameAd();
  EXPECT_EQ(log.Count("OpenURL: refused "), 0);
}

}  // namespace
