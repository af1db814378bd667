#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "tests/platform/prefs/ChildProcess.h"
#include "tests/platform/prefs/StoreTestSupport.h"
#include "tests/support/TempFolder.h"

using namespace platform;

namespace {

// Built by appending: g++ 12 at -O2 warns falsely (-Wrestrict) on "i" + std::to_string(...).
std::string KeyOf(int instance, int n) {
  std::string key = "i";
  key += std::to_string(instance);
  key += 'k';
  key += std::to_string(n);
  return key;
}

// Waits short enough that a test holds a real lock for well under a second.
PreferenceStoreSettings ShortWaits() {
  PreferenceStoreSettings s;
  s.openWait = std::chrono::milliseconds(100);
  s.writeWait = std::chrono::milliseconds(10);
  return s;
}

// Another program that holds the store's write lock (BEGIN EXCLUSIVE, a row written) until told
// to commit, as the sqlite3 shell would.
class LockHolder {
 public:
  LockHolder(const std::string& path, const std::string& journalMode) {
    if (::pipe(locked_) != 0 || ::pipe(release_) != 0) return;
    child_ = std::make_unique<ChildProcess>([&] {
      ::close(locked_[0]);
      ::close(release_[1]);
      sqlite3* db = nullptr;
      std::string report;
      const std::string sql = "PRAGMA journal_mode=" + journalMode +
                              "; BEGIN EXCLUSIVE; CREATE TABLE IF NOT EXISTS holder(x); INSERT INTO holder VALUES(1);";
      if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
          sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        report = std::string("taking the lock: ") + sqlite3_errmsg(db) + "\n";
      char c = report.empty() ? 'L' : 'F';
      (void)::write(locked_[1], &c, 1);
      (void)::read(release_[0], &c, 1);
      if (report.empty() && sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr) != SQLITE_OK)
        report = std::string("the holder's commit: ") + sqlite3_errmsg(db) + "\n";
      sqlite3_close(db);
      return report;
    });
    ::close(locked_[1]);
    ::close(release_[0]);
    char c = 0;
    locked = ::read(locked_[0], &c, 1) == 1 && c == 'L';
    ::close(locked_[0]);
  }
  ~LockHolder() { Release(); }

  /// Lets the holder commit; what it reported (empty when its commit went through).
  std::string Release() {
    if (!child_) return "no holder";
    if (release_[1] >= 0) {
      ::close(release_[1]);
      release_[1] = -1;
    }
    return child_->Wait();
  }

  bool locked = false;

 private:
  int locked_[2] = {-1, -1};
  int release_[2] = {-1, -1};
  std::unique_ptr<ChildProcess> child_;
};

}  // namespace

// Instances released at the same moment on a folder without a store all set the file up at once.
TEST(PreferenceStoreContention, InstancesStartingTogetherKeepEveryKeyAndMoveNothingAside) {
  constexpr int kRounds = 10, kInstances = 6, kKeys = 4;
  for (int round = 0; round < kRounds; ++round) {
    TempFolder folder;
    const std::string path = folder.path() + "/prefs.sqlite";
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    std::vector<std::unique_ptr<ChildProcess>> children;
    for (int instance = 0; instance < kInstances; ++instance) {
      children.push_back(std::make_unique<ChildProcess>([&, instance] {
        ::close(gate[1]);
        char go;
        (void)::read(gate[0], &go, 1);  // returns when the parent closes the gate
        Log::SetConsoleEnabled(false);
        PreferenceStore store(path);
        std::string report;
        if (!store.isPersistent()) report += "not on the file\n";
        if (store.movedAsideTo()) report += "moved the store to " + *store.movedAsideTo() + "\n";
        // A write that meets the others' locks for longer than its wait stays in memory and
        // goes with the next one.
        for (int n = 0; n < kKeys; ++n) store.SetInt(KeyOf(instance, n), n);
        bool saved = store.Flush();
        for (int tries = 0; !saved && tries < 100; ++tries) saved = store.Flush();
        if (!saved) report += "writes not saved\n";
        return report;
      }));
    }
    ::close(gate[0]);
    ::close(gate[1]);
    for (int instance = 0; instance < kInstances; ++instance)
      EXPECT_EQ(children[instance]->Wait(), "") << "round " << round << ", instance " << instance;

    EXPECT_FALSE(AnythingMovedAside(folder.path())) << "round " << round;
    PreferenceStore store(path);
    for (int instance = 0; instance < kInstances; ++instance)
      for (int n = 0; n < kKeys; ++n)
        EXPECT_EQ(store.GetInt(KeyOf(instance, n), -1), n) << "round " << round << ", " << KeyOf(instance, n);
    if (HasFailure()) break;
  }
}

// The holder keeps the lock past every wait of the store; nothing is renamed, nothing is reported
// as saved, and the first write after the holder lets go saves everything.
TEST(PreferenceStoreContention, AStoreLockedByAnotherProgramIsWaitedForAndNeverMovedAside) {
  struct Case {
    const char* journalMode;
    bool readableWhileLocked;  // in WAL mode a writer does not block readers
  };
  for (const Case& c : {Case{"DELETE", false}, Case{"WAL", true}}) {
    SCOPED_TRACE(c.journalMode);
    TempFolder folder;
    const std::string path = folder.path() + "/prefs.sqlite";
    ASSERT_TRUE(PreferenceStore(path).SetInt("CurrentLevel", 4));
    LockHolder holder(path, c.journalMode);
    ASSERT_TRUE(holder.locked);
    {
      LevelCapture log;
      PreferenceStore store(path, ShortWaits());
      EXPECT_EQ(store.isPersistent(), c.readableWhileLocked);
      EXPECT_EQ(store.GetInt("CurrentLevel", 1), c.readableWhileLocked ? 4 : 1);
      EXPECT_FALSE(store.SetInt("CurrentLevel", 5));
      EXPECT_FALSE(store.SetInt("SoundVolume", 0));
      EXPECT_EQ(store.GetInt("CurrentLevel", 1), 5);
      EXPECT_TRUE(store.hasUnsavedChanges());
      auto lines = log.Lines();
      ASSERT_EQ(lines.size(), 1u) << log.Text();
      EXPECT_EQ(lines[0].first, LogLevel::Warning) << lines[0].second;
      EXPECT_NE(lines[0].second.find("retried with the next write"), std::string::npos) << lines[0].second;

      EXPECT_EQ(holder.Release(), "");
      EXPECT_TRUE(store.SetFloat("CameraZoom", -1.0f));
      EXPECT_FALSE(store.hasUnsavedChanges());
      EXPECT_FALSE(store.movedAsideTo());
    }
    EXPECT_FALSE(AnythingMovedAside(folder.path()));
    PreferenceStore reread(path);
    EXPECT_EQ(reread.GetInt("CurrentLevel", 1), 5);
    EXPECT_EQ(reread.GetInt("SoundVolume", 1), 0);
    EXPECT_EQ(reread.GetFloat("CameraZoom", 1.0f), -1.0f);
  }
}
