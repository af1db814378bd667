// The store's file is deleted, moved or replaced while the game runs: the wins made afterwards
// reach a store at the path when it is free, and are never reported as saved when it is not.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/prefs/PreferenceStore.h"
#include "tests/platform/prefs/StoreTestSupport.h"
#include "tests/support/TempFolder.h"

using namespace platform;

namespace {

namespace fs = std::filesystem;

// What is at a path, to show that it was left as it was.
std::string Describe(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return "nothing";
  if (S_ISLNK(st.st_mode)) return "a link to " + fs::read_symlink(path).string();
  if (S_ISDIR(st.st_mode)) return "a folder";
  return "a file: " + FileBytes(path);
}

// Puts text at path by renaming a new file over it, as a tool or another program would.
void RenameOver(const std::string& path, const std::string& text) {
  const std::string tmp = path + ".incoming";
  std::ofstream(tmp, std::ios::binary) << text;
  fs::rename(tmp, path);
}

struct Swap {
  const char* name;
  std::function<void(const std::string& path, const std::string& folder)> apply;
  bool pathFree;  // the store can be written anew there
};

void PrintTo(const Swap& s, std::ostream* os) { *os << s.name; }

const Swap kSwaps[] = {
    {"Deleted", [](const std::string& p, const std::string&) { fs::remove(p); }, true},
    {"DeletedWithItsSideFiles",
     [](const std::string& p, const std::string&) {
       for (const char* side : {"", "-wal", "-shm"}) fs::remove(p + side);
     },
     true},
    {"RenamedAway", [](const std::string& p, const std::string&) { fs::rename(p, p + ".old"); }, true},
    {"GarbageRenamedOverIt", [](const std::string& p, const std::string&) { RenameOver(p, "not a database at all"); },
     false},
    {"AnEmptyFileRenamedOverIt", [](const std::string& p, const std::string&) { RenameOver(p, ""); }, false},
    {"AFolderInItsPlace",
     [](const std::string& p, const std::string&) {
       fs::remove(p);
       fs::create_directory(p);
     },
     false},
    {"ALinkInItsPlace",
     [](const std::string& p, const std::string& folder) {
       fs::remove(p);
       fs::create_symlink(folder + "/elsewhere", p);
     },
     false},
    {"AnotherStoreRenamedOverIt",
     [](const std::string& p, const std::string& folder) {
       const std::string other = folder + "/other.sqlite";
       {
         PreferenceStore store(other);
         store.SetInt("CurrentLevel", 9);
       }
       fs::rename(other, p);
     },
     false},
};

class MovedStore : public ::testing::TestWithParam<Swap> {};

TEST_P(MovedStore, WinsAfterTheSwapAreWrittenAnewOrSaidToBeUnsaved) {
  const Swap& swap = GetParam();
  TempFolder folder;
  const std::string path = folder.path() + "/prefs.sqlite";
  std::string there;  // what the swap put at the path
  LevelCapture log;
  {
    PreferenceStore store(path);
    ASSERT_TRUE(store.SetInt("SoundVolume", 0));
    ASSERT_TRUE(store.SetInt("CurrentLevel", 2));
    swap.apply(path, folder.path());
    there = Describe(path);
    EXPECT_EQ(store.SetInts({{"HighestLevel", 3}, {"CurrentLevel", 3}}), swap.pathFree);
    EXPECT_EQ(store.SetFloat("CameraZoom", -1.0f), swap.pathFree) << "later writes are not reported saved either";
    // The run goes on with everything it knew.
    EXPECT_EQ(store.GetInt("SoundVolume", 1), 0);
    EXPECT_EQ(store.GetInt("HighestLevel", 1), 3);
    EXPECT_EQ(store.GetInt("CurrentLevel", 1), 3);
    EXPECT_EQ(store.GetFloat("CameraZoom", 1.0f), -1.0f);
  }
  const auto lines = log.Lines();
  ASSERT_EQ(lines.size(), 1u) << log.Text();
  EXPECT_EQ(lines[0].first, LogLevel::Warning);
  if (swap.pathFree) {
    EXPECT_NE(lines[0].second.find("was moved or deleted while the game ran; wrote it anew from memory"),
              std::string::npos)
        << lines[0].second;
    PreferenceStore reread(path);
    EXPECT_EQ(reread.GetInt("SoundVolume", 1), 0) << "what was saved before the swap";
    EXPECT_EQ(reread.GetInt("HighestLevel", 1), 3);
    EXPECT_EQ(reread.GetInt("CurrentLevel", 1), 3);
    EXPECT_EQ(reread.GetFloat("CameraZoom", 1.0f), -1.0f);
  } else {
    EXPECT_NE(lines[0].second.find("was replaced while the game ran; what is there now is left as it is; "
                                   "progress is kept in memory and was not saved"),
              std::string::npos)
        << lines[0].second;
    EXPECT_EQ(Describe(path), there) << "what was put at the path is left as it was";
  }
  if (fs::exists(path + ".old")) {
    PreferenceStore moved(path + ".old");
    EXPECT_EQ(moved.GetInt("CurrentLevel", 1), 2) << "the moved file keeps what it held";
    EXPECT_FALSE(moved.HasKey("HighestLevel")) << "and gets nothing more";
  }
}

INSTANTIATE_TEST_SUITE_P(Swaps, MovedStore, ::testing::ValuesIn(kSwaps),
                         [](const auto& info) { return std::string(info.param.name); });

// Another store renamed over ours is a store in its own right: it reads as it was, with nothing
// of ours read into it from the side files left beside it.
TEST(MovedStore, AStoreRenamedOverOursKeepsItsOwnValues) {
  TempFolder folder;
  const std::string path = folder.path() + "/prefs.sqlite";
  {
    PreferenceStore store(path);
    ASSERT_TRUE(store.SetInt("CurrentLevel", 2));
    kSwaps[7].apply(path, folder.path());
    EXPECT_FALSE(store.SetInt("HighestLevel", 3));
  }
  PreferenceStore other(path);
  EXPECT_EQ(other.GetInt("CurrentLevel", 1), 9);
  EXPECT_FALSE(other.HasKey("HighestLevel"));
}

// When the path comes free again later in the run, the next write saves everything there.
TEST(MovedStore, APathThatComesFreeLaterGetsEverything) {
  TempFolder folder;
  const std::string path = folder.path() + "/prefs.sqlite";
  LevelCapture log;
  {
    PreferenceStore store(path);
    ASSERT_TRUE(store.SetInt("CurrentLevel", 2));
    fs::remove(path);
    fs::create_directory(path);
    EXPECT_FALSE(store.SetInt("CurrentLevel", 3));
    fs::remove(path);
    EXPECT_TRUE(store.SetInt("SoundVolume", 0));
  }
  PreferenceStore reread(path);
  EXPECT_EQ(reread.GetInt("CurrentLevel", 1), 3);
  EXPECT_EQ(reread.GetInt("SoundVolume", 1), 0);
  EXPECT_EQ(log.Lines().size(), 2u) << "not saved, then saved again:\n" << log.Text();
}

}  // namespace
