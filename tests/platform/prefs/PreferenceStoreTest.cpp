/*
 * Exercises the key-value store directly and through the static PlayerPrefs calls. Tests of plain
 * value rules use an in-memory store; tests of durability write to a file in a temporary folder,
 * let the store go out of scope, and open the same path again to see what reached the disk. The
 * damage tests put bad bytes at the path before opening, and capture the log first, because
 * opening is what reports the trouble. PlayerPrefs keeps one current store between calls, so its
 * tests close it when they are done.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/core/LogCapture.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/system/Application.h"
#include "tests/support/TempFolder.h"

using namespace platform;

namespace {

unsigned ModeOf(const std::string& path) {
  struct stat st {};
  // The failure value 01000 lies outside the 0777 mask, so a missing file can never compare equal
  // to a real set of permission bits.
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 01000;
}

}  // namespace

TEST(PreferenceStore, AbsentKeysYieldTheDefaultGiven) {
  auto store = PreferenceStore::InMemory();
  EXPECT_EQ(store->GetInt("CurrentLevel", 1), 1);
  EXPECT_EQ(store->GetInt("CurrentLevel"), 0);
  EXPECT_FLOAT_EQ(store->GetFloat("CameraZoom", 1.0f), 1.0f);
  EXPECT_EQ(store->GetString("RateURL"), "");
  EXPECT_EQ(store->GetString("RateURL", "none"), "none");
  EXPECT_FALSE(store->HasKey("CurrentLevel"));
}

TEST(PreferenceStore, ValuesOfAllThreeTypesRoundTripThroughTheFile) {
  TempFolder folder;
  const std::string path = folder.path() + "/prefs.sqlite";
  // The NUL is appended as a single char, so the string keeps it and goes on with "after-nul". A
  // store that treated values as C strings would cut the text there and fail the comparison below.
  const std::string text = std::string("Andriod \"quoted\" \xc3\xa9 line\nbreak") + '\0' + "after-nul";
  {
    PreferenceStore store(path);
    ASSERT_TRUE(store.isPersistent());
    // The smallest int, written as a subtraction because 2147483648 does not fit in an int before
    // the minus sign is applied.
    EXPECT_TRUE(store.SetInt("CurrentLevel", -2147483647 - 1));
    EXPECT_TRUE(store.SetFloat("CameraZoom", -0.1f));
    EXPECT_TRUE(store.SetString("RateURL", text));
    EXPECT_TRUE(store.SetString("Empty", ""));
  }
  PreferenceStore store(path);
  EXPECT_EQ(store.GetInt("CurrentLevel", 1), -2147483647 - 1);
  // Compared exactly, not approximately: -0.1f has no exact binary form, so any detour through
  // rounded text would show here.
  EXPECT_EQ(store.GetFloat("CameraZoom", 1.0f), -0.1f);
  EXPECT_EQ(store.GetString("RateURL"), text);
  // An empty value is still a value: the key exists, and the default is not used for it.
  EXPECT_TRUE(store.HasKey("Empty"));
  EXPECT_EQ(store.GetString("Empty", "default"), "");
}

TEST(PreferenceStore, AKeyHoldsOneTypeAndOtherTypesReadTheDefault) {
  auto store = PreferenceStore::InMemory();
  store->SetInt("k", 7);
  EXPECT_FLOAT_EQ(store->GetFloat("k", 2.5f), 2.5f);
  EXPECT_EQ(store->GetString("k", "d"), "d");
  // The new write replaces both value and type. The text "12" is not parsed as a number, so GetInt
  // falls back to its default 3.
  store->SetString("k", "12");
  EXPECT_EQ(store->GetInt("k", 3), 3);
  EXPECT_EQ(store->GetString("k"), "12");
  store->SetFloat("k", 1.5f);
  EXPECT_EQ(store->GetInt("k", 4), 4);
  EXPECT_FLOAT_EQ(store->GetFloat("k"), 1.5f);
}

TEST(PreferenceStore, DeleteKeyAndDeleteAll) {
  auto store = PreferenceStore::InMemory();
  store->SetInt("a", 1);
  store->SetInt("b", 2);
  EXPECT_TRUE(store->DeleteKey("a"));
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_EQ(store->GetInt("a", 9), 9);
  EXPECT_TRUE(store->HasKey("b"));
  EXPECT_TRUE(store->DeleteAll());
  EXPECT_FALSE(store->HasKey("b"));
}

TEST(PreferenceStore, ACorruptFileIsMovedAsideAndAFreshStoreStarts) {
  TempFolder folder;
  const std::string path = folder.path() + "/prefs.sqlite";
  const std::string garbage = "this is not a database, just bytes that a crash or a tool left behind....";
  std::ofstream(path) << garbage;
  LogCapture log;
  PreferenceStore store(path);
  EXPECT_TRUE(store.isPersistent());
  ASSERT_TRUE(store.movedAsideTo());
  const std::string moved = *store.movedAsideTo();
  std::ifstream kept(moved);
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  std::string keptText((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
  EXPECT_EQ(keptText, garbage);
  auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("PlayerPrefs: the store " + path + " could not be opened"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("moved it to " + moved), std::string::npos) << lines[0];
  EXPECT_EQ(store.GetInt("CurrentLevel", 1), 1);
  EXPECT_TRUE(store.SetInt("CurrentLevel", 3));
  // A second store on the same path, opened while the first is still open, already sees the 3.
  EXPECT_EQ(PreferenceStore(path).GetInt("CurrentLevel"), 3);
}

TEST(PreferenceStore, ADamagedPageIsCaughtAtOpen) {
  TempFolder folder;
  const std::string path = folder.path() + "/prefs.sqlite";
  {
    PreferenceStore store(path);
    // 500 values of 100 bytes make at least 50,000 bytes, so the file reaches well past the range
    // overwritten below.
    for (int i = 0; i < 500; ++i) store.SetString("key" + std::to_string(i), std::string(100, 'x'));
  }
  // Keep the header, scribble over the pages behind it.
  {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    // The junk covers offsets 4196 to 12387, leaving the first 4096 bytes intact. The file
    // therefore still starts like a database, and the damage must be found by looking further in.
    f.seekp(4096 + 100);
    std::string junk(8192, '\x5a');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
  LogCapture log;
  PreferenceStore store(path);
  EXPECT_TRUE(store.movedAsideTo());
  auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u);
  // Whatever detail the damage report holds, it must arrive as one log line without breaks.
  EXPECT_EQ(lines[0].find('\n'), std::string::npos) << lines[0];
  // The store that took the damaged one's place starts empty, with nothing salvaged into it.
  EXPECT_FALSE(store.HasKey("key1"));
}

TEST(PreferenceStore, AnUnopenablePlaceFallsBackToMemory) {
  TempFolder folder;
  LogCapture log;
  PreferenceStore store(folder.path() + "/no/such/folder/prefs.sqlite");
  EXPECT_FALSE(store.isPersistent());
  EXPECT_EQ(log.Lines().size(), 1u);
  // Kept for the run, but never reported as saved, and not logged again per write.
  EXPECT_FALSE(store.SetInt("a", 1));
  EXPECT_FALSE(store.SetInt("b", 2));
  EXPECT_EQ(store.GetInt("a"), 1);
  EXPECT_TRUE(store.hasUnsavedChanges());
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(PlayerPrefs, TheFacadeWorksInMemoryUntilOpenedAndOnTheFileAfter) {
  TempFolder folder;
  PlayerPrefs::OpenInMemory();
  PlayerPrefs::SetInt("SoundVolume", 0);
  EXPECT_EQ(PlayerPrefs::GetInt("SoundVolume", 1), 0);
  const std::string path = folder.path() + "/prefs.sqlite";
  EXPECT_TRUE(PlayerPrefs::Open(path));
  // Opening a file switches stores without carrying values over: the 0 set in memory is gone and
  // the default 1 comes back.
  EXPECT_EQ(PlayerPrefs::GetInt("SoundVolume", 1), 1);
  PlayerPrefs::SetString("RateURL", "https://example.org/app");
  PlayerPrefs::Save();
  PlayerPrefs::Close();
  EXPECT_FALSE(PlayerPrefs::HasKey("RateURL"));
  EXPECT_TRUE(PlayerPrefs::Open(path));
  EXPECT_EQ(PlayerPrefs::GetString("RateURL"), "https://example.org/app");
  PlayerPrefs::DeleteKey("RateURL");
  EXPECT_FALSE(PlayerPrefs::HasKey("RateURL"));
  PlayerPrefs::Close();
}

// The store and its side files are private to the user, whatever the umask and the folder's mode.
TEST(PreferenceStore, TheFileIsCreatedPrivateToTheUser) {
  TempFolder folder;
  const std::string given = folder.path() + "/given";  // a folder that exists, as --data-dir may name
  ASSERT_EQ(::mkdir(given.c_str(), 0755), 0);
  // With umask 022 a file created as 0666 would end up 0644, so 0600 can only come from the
  // store's own choice. The umask belongs to the whole process, hence the restore at the end.
  const mode_t oldMask = ::umask(022);
  for (const bool throughDataFolder : {false, true}) {
    SCOPED_TRACE(throughDataFolder ? "the data folder" : "a path");
    const std::string path = given + "/prefs.sqlite";
    std::unique_ptr<PreferenceStore> direct;
    if (throughDataFolder) {
      Application::SetPersistentDataPath(given);
      ASSERT_TRUE(PlayerPrefs::OpenDefault());
      EXPECT_TRUE(PlayerPrefs::SetInt("CurrentLevel", 2));
    } else {
      direct = std::make_unique<PreferenceStore>(path);
      EXPECT_TRUE(direct->SetInt("CurrentLevel", 2));
    }
    // Checked while the store is still open and after a write, when the side files exist beside
    // it.
    for (const char* file : {"", "-wal", "-shm"}) EXPECT_EQ(ModeOf(path + file), 0600u) << path + file;
    direct.reset();
    PlayerPrefs::Close();
    Application::SetPersistentDataPath("");
    // Files left from the first pass would keep their modes, and the second pass would then not
    // test creation at all.
    for (const char* side : {"", "-wal", "-shm"}) std::filesystem::remove(path + side);
  }
  ::umask(oldMask);
}
