#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "tests/support/TempFolder.h"

using namespace platform;

namespace {

// The value written under key i on round r; long strings make a torn write visible.
std::string ValueFor(int round, int i) {
  return std::to_string(round) + ":" + std::to_string(i) + ":" + std::string(200 + i % 50, 'v');
}

bool IsWhole(const std::string& v) {
  int round = -1, i = -1;
  if (std::sscanf(v.c_str(), "%d:%d:", &round, &i) != 2) return false;
  return v == ValueFor(round, i);
}

// Built by appending: g++ 12 at -O2 warns falsely (-Wrestrict) on "k" + std::to_string(...).
std::string KeyFor(int write) {
  std::string key = "k";
  key += std::to_string(write % 400);
  return key;
}

// Child: opens the store itself (a connection must never cross a fork), writes, and after each
// write returns sends the key's number to the parent. Never returns.
[[noreturn]] void WriteUntilKilled(const std::string& path, int round, int ackFd) {
  Log::SetConsoleEnabled(false);
  PreferenceStore store(path);
  for (int i = 0;; ++i) {
    const std::string key = KeyFor(i);
    bool ok = i % 3 == 0   ? store.SetInt(key + "i", i)
              : i % 3 == 1 ? store.SetFloat(key + "f", static_cast<float>(i) + 0.5f)
                           : store.SetString(key + "s", ValueFor(round, i));
    if (!ok) ::_exit(3);
    if (::write(ackFd, &i, sizeof i) != sizeof i) ::_exit(4);
  }
}

}  // namespace

TEST(PreferenceStoreDurability, NoAcknowledgedWriteIsLostWhenTheWriterIsKilled) {
  const TempFolder folder("doorstep-durability");
  const std::string path = folder / "prefs.sqlite";
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> delayUs(0, 30000);

  long acknowledged = 0;
  for (int round = 0; round < 12; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      WriteUntilKilled(path, round, fds[1]);
    }
    ::close(fds[1]);
    ::usleep(static_cast<useconds_t>(5000 + delayUs(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with status " << status;

    int last = -1, n = 0;
    ssize_t got;
    while ((got = ::read(fds[0], &n, sizeof n)) == sizeof n) last = n;
    ::close(fds[0]);
    acknowledged += last + 1;

    PreferenceStore store(path);
    ASSERT_TRUE(store.isPersistent());
    ASSERT_FALSE(store.movedAsideTo()) << "round " << round << " left a broken file";
    // Every acknowledged write, the latest to each key, is there and whole.
    for (int i = std::max(0, last - 399); i <= last; ++i) {
      const std::string key = KeyFor(i);
      if (i % 3 == 0)
        EXPECT_EQ(store.GetInt(key + "i", -1), i) << "round " << round << " write " << i;
      else if (i % 3 == 1)
        EXPECT_EQ(store.GetFloat(key + "f", -1.0f), static_cast<float>(i) + 0.5f) << "round " << round;
      else
        EXPECT_EQ(store.GetString(key + "s"), ValueFor(round, i)) << "round " << round << " write " << i;
    }
    // The write in flight at the kill is either all there or not at all: its key holds a
    // whole value, new or old.
    const int next = last + 1;
    if (next % 3 == 2) {
      std::string v = store.GetString(KeyFor(next) + "s");
      EXPECT_TRUE(v.empty() || IsWhole(v)) << "round " << round << ": " << v;
    }
  }
  // The kills must have landed among writes, not before the first one.
  EXPECT_GT(acknowledged, 12);
}
