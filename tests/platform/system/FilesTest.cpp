#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/system/Files.h"

using platform::Files;

// A FIFO made Read wait for a writer for ever; /dev/zero was read until memory ran out.
TEST(Files, ReadsOnlyRegularFilesWithinTheCap) {
  const std::string dir = testing::TempDir() + "/files-read-test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
  std::ofstream(dir + "/ten") << "0123456789";
  std::filesystem::create_symlink(dir + "/ten", dir + "/link");
  const struct {
    std::string path;
    std::size_t cap;
    const char* reason;  // nullptr: read
  } cases[] = {
      {dir + "/fifo", Files::DefaultMaxBytes, "not a regular file"},
      {"/dev/zero", Files::DefaultMaxBytes, "not a regular file"},
      {dir, Files::DefaultMaxBytes, "it is a folder"},
      {dir + "/missing", Files::DefaultMaxBytes, "No such file or directory"},
      {dir + "/ten", 9, "larger than 9 bytes"},
      {dir + "/ten", 10, nullptr},
      {dir + "/link", 10, nullptr},
  };
  for (const auto& c : cases) {
    std::string error;
    auto text = Files::Read(c.path, &error, c.cap);
    if (!c.reason) {
      ASSERT_TRUE(text) << c.path << ": " << error;
      EXPECT_EQ(*text, "0123456789");
    } else {
      EXPECT_FALSE(text) << c.path;
      EXPECT_EQ(error, c.reason) << c.path;
    }
  }
  std::filesystem::remove_all(dir);
}
