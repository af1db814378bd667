/*
 * Checks what the store does when its file cannot be written: wrong permissions, a read-only
 * setting, or a full disk. The conditions are set up in a child process, so that dropping root or
 * mounting a disk does not affect the test runner. The child's body gathers failed checks as text,
 * and the parent expects that text to be empty. Text starting with the skip prefix means the
 * machine could not provide the condition, and leads to a skipped test instead of a failure.
 */
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/prefs/PreferenceStore.h"
#include "tests/platform/prefs/ChildProcess.h"
#include "tests/platform/prefs/StoreTestSupport.h"
#include "tests/support/TempFolder.h"

using namespace platform;

namespace {

constexpr uid_t kOrdinaryUser = 65534;  // nobody
// Marks a report as "could not be tried here". Callers look for it at the very start of the text.
constexpr const char* kSkip = "skip: ";

// Collects the checks a child makes; the report is empty when all held.
struct Report {
  // One line per failed check. Checks do not stop the body, so a single run can report several
  // failures.
  std::string text;
  void Check(bool held, const std::string& what) {
    if (!held) text += what + "\n";
  }
};

// Runs body in a child where permission bits hold. Root passes them all, so a child of root
// first becomes an ordinary user, to whom the folder is handed.
std::string WherePermissionsHold(const std::string& folder, const std::function<std::string()>& body,
                                 bool needed = true) {
  // Ownership is handed over before the child starts, since an ordinary user could no longer do
  // it. With needed false, the body runs as the current user and nothing changes hands.
  if (needed && ::geteuid() == 0) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
      if (::lchown(entry.path().c_str(), kOrdinaryUser, kOrdinaryUser) != 0) return kSkip + std::string("cannot chown");
    // The iterator above lists what is inside the folder but not the folder itself, which
    // therefore needs its own call.
    if (::chown(folder.c_str(), kOrdinaryUser, kOrdinaryUser) != 0) return kSkip + std::string("cannot chown");
  }
  ChildProcess child([&] {
    // The order matters: groups go first and the user id last, because after setuid the process no
    // longer has the right to change its groups.
    if (needed && ::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kOrdinaryUser) != 0 || ::setuid(kOrdinaryUser) != 0))
      return kSkip + std::string("cannot become an ordinary user: ") + std::strerror(errno);
    return body();
  });
  return child.Wait();
}

// Runs body in a child whose folder is a small tmpfs of its own (in its own mount namespace).
std::string OnASmallDisk(const std::string& folder, const std::function<std::string()>& body) {
  ChildProcess child([&] {
    // The mounts are made private before the tmpfs is added; otherwise the new mount could spread
    // back to the parent's namespace. As the tmpfs is visible only in the child, body must also do
    // any rereading of files itself.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,mode=0700") != 0)
      return kSkip + std::string("cannot mount a small tmpfs here (") + std::strerror(errno) +
             "); needs root with CAP_SYS_ADMIN";
    return body();
  });
  return child.Wait();
}

// Fills the disk under folder; true once a write has met ENOSPC.
bool FillDisk(const std::string& filler) {
  int fd = ::open(filler.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
  if (fd < 0) return false;
  const std::string chunk(4096, 'f');
  // A short write still returns more than 0, so the loop goes on until a write gets nothing in.
  while (::write(fd, chunk.data(), chunk.size()) > 0) {}
  // Read before close, which may change errno.
  const bool full = errno == ENOSPC;
  ::close(fd);
  return full;
}

// Gives -1 for a file that cannot be examined, so a check for "> 0" fails for a missing file as
// well as an empty one.
long FileSize(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// Leaves a closed store with known values behind; the store must be gone before owners and modes
// are changed.
void WriteProgress(const std::string& path) {
  PreferenceStore store(path);
  ASSERT_TRUE(store.SetInt("CurrentLevel", 7));
  ASSERT_TRUE(store.SetString("RateURL", "kept"));
}

}  // namespace

// A store that can be read but not written is read; one that cannot be read is left alone. Writes
// are never reported as saved, stay visible for the run, and the game says so in one line.
TEST(UnwritableStore, IsReadWhereItCanBeAndNeverMovedAside) {
  struct Case {
    const char* name;
    mode_t fileMode, folderMode;
    bool readOnlySetting;
    // Whether the stored values must be visible. If not, the store is expected to work from memory
    // and give defaults.
    bool readable;
  };
  const Case cases[] = {
      {"a read-only file", 0400, 0700, false, true},
      {"a read-only folder", 0600, 0500, false, true},
      {"a file its user cannot read", 0000, 0700, false, false},
      {"opened for reading only", 0600, 0700, true, true},
  };
  std::string skipped;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder folder;
    const std::string path = folder.path() + "/prefs.sqlite";
    WriteProgress(path);
    PreferenceStoreSettings settings;
    settings.readOnly = c.readOnlySetting;
    const std::string report = WherePermissionsHold(
        folder.path(),
        [&] {
          // An error here carries no skip prefix, so it fails the test.
          if (::chmod(path.c_str(), c.fileMode) != 0 || ::chmod(folder.path().c_str(), c.folderMode) != 0)
            return std::string("chmod: ") + std::strerror(errno);
          Report r;
          // Starts before the store opens, so the single line expected below covers the opening
          // and both writes together.
          LevelCapture log;
          {
            PreferenceStore store(path, settings);
            r.Check(store.isPersistent() == c.readable, "reads the file: " + std::to_string(store.isPersistent()));
            r.Check(!store.isWritable(), "claims to be writable");
            // The stored 7 where the file can be read, otherwise the default 1 passed in.
            r.Check(store.GetInt("CurrentLevel", 1) == (c.readable ? 7 : 1),
                    "CurrentLevel read as " + std::to_string(store.GetInt("CurrentLevel", 1)));
            r.Check(!store.SetInt("CurrentLevel", 8), "a write was reported as saved");
            r.Check(!store.SetString("RateURL", "changed"), "a second write was reported as saved");
            r.Check(store.GetInt("CurrentLevel", 1) == 8, "the unsaved write is not seen for the run");
          }
          const auto lines = log.Lines();
          r.Check(lines.size() == 1 && lines[0].first == LogLevel::Warning &&
                      lines[0].second.find("progress will not be saved") != std::string::npos,
                  "not one warning line:\n" + log.Text());
          r.Check(!AnythingMovedAside(folder.path()), "something was moved aside");
          return r.text;
        },
        !c.readOnlySetting);
    // rfind with position 0 matches only at the start, so this is a "starts with" test. A skipped
    // case is noted and the remaining ones still run.
    if (report.rfind(kSkip, 0) == 0) {
      skipped += std::string(c.name) + ": " + report;
      continue;
    }
    EXPECT_EQ(report, "");
    // The modes are opened up again so that the parent can read the file even when it is not root.
    // The folder comes first, as the path to the file leads through it.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0700), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    PreferenceStore reread(path);
    // The child saw 8 during its run, but the file must still hold the 7 from before.
    EXPECT_EQ(reread.GetInt("CurrentLevel", 1), 7);
    EXPECT_EQ(reread.GetString("RateURL"), "kept");
  }
  if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// The disk fills up before the run or during it: the store keeps what it holds, writes stay in
// memory (logged once), and the first write after space comes back saves them all.
TEST(UnwritableStore, AFullDiskLosesNothing) {
  for (const bool fullBeforeOpen : {true, false}) {
    SCOPED_TRACE(fullBeforeOpen ? "full before the run" : "full during the run");
    TempFolder folder;
    const std::string path = folder.path() + "/prefs.sqlite";
    const std::string filler = folder.path() + "/filler";
    // 65536 bytes, or 16 of the filler's 4096-byte chunks, so it cannot squeeze into whatever
    // scrap of space the filler left.
    const std::string bigValue(64 * 1024, 'x');
    const std::string report = OnASmallDisk(folder.path(), [&] {
      Report r;
      {
        PreferenceStore store(path);
        r.Check(store.SetInt("CurrentLevel", 7) && store.SetString("RateURL", "kept"), "the first run could not write");
      }
      // In this pass even opening the store happens on a full disk. In the other, the disk fills
      // just after the open.
      if (fullBeforeOpen && !FillDisk(filler)) return kSkip + std::string("the disk did not fill");
      LevelCapture log;
      {
        PreferenceStore store(path);
        if (!fullBeforeOpen && !FillDisk(filler)) return kSkip + std::string("the disk did not fill");
        r.Check(store.isPersistent() && !store.movedAsideTo(), "the store was not read in place");
        r.Check(store.GetInt("CurrentLevel", 1) == 7, "the stored level was not read");
        r.Check(!store.SetString("RateURL", bigValue), "a write to a full disk was reported as saved");
        r.Check(!store.SetInt("CurrentLevel", 8), "a second write to a full disk was reported as saved");
        r.Check(store.GetInt("CurrentLevel", 1) == 8, "the unsaved write is not seen for the run");
        const auto lines = log.Lines();
        r.Check(lines.size() == 1 && lines[0].first == LogLevel::Warning, "not one warning line:\n" + log.Text());
        r.Check(FileSize(path) > 0, "the store file was emptied");
        ::unlink(filler.c_str());
        // One small write must carry the two that failed with it: the big RateURL and level 8 are
        // not set again, yet the reread below expects them.
        r.Check(store.SetInt("SoundVolume", 0), "the write after space came back was not saved");
        r.Check(!store.hasUnsavedChanges(), "writes are still unsaved");
      }
      PreferenceStore reread(path);
      r.Check(reread.GetInt("CurrentLevel", 1) == 8 && reread.GetString("RateURL") == bigValue &&
                  reread.GetInt("SoundVolume", 1) == 0,
              "the saved values are not all in the file");
      r.Check(!AnythingMovedAside(folder.path()), "something was moved aside");
      return r.text;
    });
    // Unlike the permission test, this ends the whole test at once, so a skip in the first pass
    // means the second is not tried.
    if (report.rfind(kSkip, 0) == 0) GTEST_SKIP() << report;
    EXPECT_EQ(report, "");
  }
}
