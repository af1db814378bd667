// The helper every test that runs a binary leans on: what it hands back must be what the program did.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/RunProgram.h"
#include "tests/support/TempFolder.h"

namespace {

// After -c and the script, sh takes the next word as $0, so the fixed "sh" fills that place and
// args[0] reaches the script as $1.
ProgramResult Shell(const std::string& script, const std::vector<std::string>& args = {},
                    const ProgramOptions& options = {}) {
  std::vector<std::string> argv = {"/bin/sh", "-c", script, "sh"};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProgram(argv, options);
}

TEST(RunProgram, HandsBackTheExitCodeAndEachStreamApart) {
  struct Case {
    const char* script;
    int exitCode;
    const char* out;
    const char* err;
  };
  const Case cases[] = {
      {"printf 'a\\nb\\n'", 0, "a\nb\n", ""},
      {"printf oops >&2; exit 3", 3, "", "oops"},
      {"printf 1; printf 2 >&2; printf 3; exit 64", 64, "13", "2"},
      {"read line; printf '[%s]' \"$line\"", 0, "[]", ""},  // stdin is empty, never the test's terminal
  };
  for (const Case& c : cases) {
    const ProgramResult r = Shell(c.script);
    EXPECT_EQ(r.exitCode, c.exitCode) << c.script << "\n" << r.Describe();
    // The third script writes 1, 2 and 3 in turns yet gives "13" and "2": each stream keeps its
    // own order, and the order between the two is lost.
    EXPECT_EQ(r.out, c.out) << c.script;
    EXPECT_EQ(r.err, c.err) << c.script;
    EXPECT_EQ(r.failure, "") << c.script;
  }
}

TEST(RunProgram, ReadsBothStreamsWhileTheyFillSoNeitherBlocks) {
  // Far past a pipe's buffer on each stream, written in turns.
  const ProgramResult r = Shell(
      "i=0; while [ $i -lt 40 ]; do head -c 20000 /dev/zero | tr '\\0' o; "
      "head -c 20000 /dev/zero | tr '\\0' e >&2; i=$((i+1)); done");
  ASSERT_EQ(r.exitCode, 0) << r.Describe();
  // Forty rounds of 20000 bytes make 800000 on each stream. A reader that drained stdout to its
  // end before touching stderr would hang: the script would block on a full stderr pipe and never
  // close stdout.
  EXPECT_EQ(r.out, std::string(800000, 'o'));
  EXPECT_EQ(r.err, std::string(800000, 'e'));
}

TEST(RunProgram, PassesEveryArgumentAsItIsWithNoShellBetween) {
  // A shell parsing this would split the words and run $(echo no). The byte \377 is never valid
  // UTF-8, so a text conversion on the way would show as well.
  const std::string raw = "two words; $(echo no) 'q' \"dq\" \\ bad\377 \033[2J\nnext";
  const ProgramResult r = Shell("printf '%s|%s' \"$1\" \"$2\"", {raw, ""});
  ASSERT_EQ(r.exitCode, 0) << r.Describe();
  EXPECT_EQ(r.out, raw + "|");
}

TEST(RunProgram, ChangesOnlyTheEnvironmentAndFolderItIsTold) {
  const TempFolder dir("doorstep-run-program");
  ::setenv("DOORSTEP_RUN_PROGRAM_KEPT", "kept", 1);
  ::setenv("DOORSTEP_RUN_PROGRAM_GONE", "there", 1);
  // ${NAME-unset} without a colon gives "unset" only for a variable that is absent; one merely
  // emptied would print nothing and fail the comparison.
  const ProgramResult r = Shell(
      "printf '%s %s %s ' \"$DOORSTEP_RUN_PROGRAM_KEPT\" \"${DOORSTEP_RUN_PROGRAM_GONE-unset}\" "
      "\"$DOORSTEP_RUN_PROGRAM_SET\"; pwd",
      {}, ProgramOptions().Set("DOORSTEP_RUN_PROGRAM_SET", "a=b c").Unset("DOORSTEP_RUN_PROGRAM_GONE").In(dir.path()));
  ::unsetenv("DOORSTEP_RUN_PROGRAM_KEPT");
  ::unsetenv("DOORSTEP_RUN_PROGRAM_GONE");
  ASSERT_EQ(r.exitCode, 0) << r.Describe();
  EXPECT_EQ(r.out, "kept unset a=b c " + dir.path() + "\n");
}

TEST(RunProgram, SaysWhyAProgramGaveNoExitCode) {
  const ProgramResult missing = RunProgram({"/no/such/program", "--help"});
  EXPECT_EQ(missing.exitCode, -1);
  EXPECT_EQ(missing.failure, "cannot run /no/such/program: No such file or directory");
  EXPECT_FALSE(missing.Succeeded());

  // $$ is the shell's own process id, so the shell itself dies, and what it printed before that
  // must still be handed back.
  const ProgramResult killed = Shell("printf before; kill -9 $$");
  EXPECT_EQ(killed.exitCode, -1);
  EXPECT_EQ(killed.out, "before");
  EXPECT_EQ(killed.failure.rfind("died of signal 9", 0), 0u) << killed.failure;
  EXPECT_NE(killed.Describe().find("died of signal 9"), std::string::npos);
}

TEST(RunProgram, StopsAProgramThatNeverEndsAndWhatItStarted) {
  // Blocked on opening a FIFO nobody writes: it would wait for ever, using no time of its own.
  const TempFolder dir("doorstep-run-program");
  const std::string fifo = dir / "never";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Both cats inherit the shell's output pipes. If the shell alone were killed, they would hold
  // the pipes open and a reader waiting for the end would never see it.
  const ProgramResult r =
      Shell("printf started; cat \"$1\" | cat; printf after", {fifo}, ProgramOptions().StopAfter(1));
  EXPECT_EQ(r.exitCode, -1);
  EXPECT_EQ(r.failure, "stopped after 1 s");
  EXPECT_EQ(r.out, "started");
}

}  // namespace
