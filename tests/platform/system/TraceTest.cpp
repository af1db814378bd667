#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/system/Files.h"
#include "platform/system/Trace.h"

using namespace platform;

namespace {

std::string TempPath(const char* name) {
  return std::filesystem::temp_directory_path().string() + "/doorstep-" + std::to_string(::getpid()) + "-" + name;
}

std::vector<std::string> LinesOf(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

TEST(Trace, WritesFrameTimeAndEventOnEveryLineIncludingLogLines) {
  const std::string path = TempPath("trace.jsonl");
  Engine engine;
  ASSERT_TRUE(Trace::Open(path));
  engine.RunFrames(3, 1.0f / 3.0f);
  Trace::Emit("state", {{"old", "InitState"}, {"new", "Start"}, {"count", 3}, {"fill", 0.25}, {"done", true}});
  Log::Warning("a \"quoted\"\tline\\");
  Trace::Close();
  Log::Info("after closing");  // not traced
  Trace::Emit("ignored");
  auto lines = LinesOf(path);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(
      lines[0],
      R"({"frame":3,"time":1,"event":"state","old":"InitState","new":"Start","count":3,"fill":0.25,"done":true})");
  // A log line is traced as it is printed: the tab escaped to "\t", then quoted for JSON.
  EXPECT_EQ(lines[1], R"({"frame":3,"time":1,"event":"log","level":"warning","text":"a \"quoted\"\\tline\\"})");
  std::filesystem::remove(path);
}

// What happens every start-up or at every door is for the trace, not the console.
TEST(Trace, DebugLinesAreTracedButNeverPrinted) {
  const std::string path = TempPath("debug-trace.jsonl");
  Engine engine;
  ASSERT_TRUE(Trace::Open(path));
  testing::internal::CaptureStderr();
  Log::Debug("DoorOpen");
  Log::Info("a level starts");
  const std::string console = testing::internal::GetCapturedStderr();
  Trace::Close();
  EXPECT_EQ(console, "[info] a level starts\n");
  EXPECT_EQ(LinesOf(path),
            (std::vector<std::string>{R"({"frame":0,"time":0,"event":"log","level":"debug","text":"DoorOpen"})",
                                      R"({"frame":0,"time":0,"event":"log","level":"info","text":"a level starts"})"}));
  std::filesystem::remove(path);
}

TEST(Trace, ValuesAreValidJson) {
  EXPECT_EQ(TraceValue(std::string("\x01\n")).ToJson(), "\"\\u0001\\n\"");
  EXPECT_EQ(TraceValue(0.1).ToJson(), "0.1");
  EXPECT_EQ(TraceValue(1.0 / 3.0).ToJson(), "0.3333333333333333");
  EXPECT_EQ(TraceValue(std::nan("")).ToJson(), "null");
  EXPECT_EQ(TraceValue(-5).ToJson(), "-5");
  // Bytes that are not UTF-8 (as a path may hold) become U+FFFD, so every line stays valid JSON.
  EXPECT_EQ(TraceValue(std::string("a\xff/b\xc3")).ToJson(), "\"a\xef\xbf\xbd/b\xef\xbf\xbd\"");
  EXPECT_EQ(TraceValue(std::string("caf\xc3\xa9")).ToJson(), "\"caf\xc3\xa9\"") << "valid UTF-8 is kept";
}

TEST(Trace, AWriteThatFailsCutsTheTraceBackToWholeLinesAndIsReported) {
  const std::string path = TempPath("full.jsonl");
  ASSERT_TRUE(Trace::Open(path));
  Trace::Emit("first");
  const auto whole = std::filesystem::file_size(path);
  // A disk that fills up in the middle of the next line: the file size limit stands in for it.
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit full = old;
  full.rlim_cur = whole + 10;
  auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
  Trace::Emit("second", {{"text", std::string(100, 'x')}});
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(Trace::IsOpen());
  Trace::Emit("third");
  Trace::Close();
  EXPECT_EQ(Trace::WriteError(), "Trace: cannot write " + path + ": File too large");
  const auto lines = LinesOf(path);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].ends_with(R"(,"event":"first"})")) << lines[0];
  EXPECT_EQ(std::filesystem::file_size(path), whole) << "no half line left at the end";
  ASSERT_TRUE(Trace::Open(path));
  EXPECT_EQ(Trace::WriteError(), "") << "a new trace starts clean";
  Trace::Close();
  std::filesystem::remove(path);
}

TEST(Trace, AnUnwritablePathIsLoggedAndRefused) {
  EXPECT_FALSE(Trace::Open("/nonexistent-folder/trace.jsonl"));
  EXPECT_FALSE(Trace::IsOpen());
}

TEST(Files, WriteAtomicallyReplacesTheWholeFileAndLeavesNoTemporaries) {
  const std::string folder = TempPath("files");
  std::filesystem::create_directories(folder);
  const std::string path = folder + "/cache.zel";
  ASSERT_TRUE(Files::WriteAtomically(path, "first version, longer than the second"));
  ASSERT_TRUE(Files::WriteAtomically(path, std::string("second\0bytes", 12)));
  EXPECT_EQ(Files::Read(path), std::string("second\0bytes", 12));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
  std::string error;
  EXPECT_FALSE(Files::Read(folder + "/missing", &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(Files::WriteAtomically(folder + "/no/such/dir/file", "x"));
  std::filesystem::remove_all(folder);
}
