/*
 * Runs another program to its end, or to a time limit, and gathers what it wrote and how it ended.
 * RunProgram makes two pipes, spawns the child on their write ends and polls the read ends until
 * both are closed. The wait for the child's status comes after that, since a child blocked on a
 * full pipe would never exit. A failed start, a stop at the limit and a death by signal are told
 * in failure, a normal exit in exitCode.
 */
#include "tests/support/RunProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

extern char** environ;

namespace {

// Both ends close on exec; the child's copies on 1 and 2 are made by dup2, which clears the flag.
struct Pipe {
  // -1 stands for closed or never opened, so either end can be closed early and again by the
  // destructor without harm.
  int read = -1;
  int write = -1;
  Pipe() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) == 0) {
      read = fds[0];
      write = fds[1];
    }
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  // A copy would close the same descriptors a second time, when they might already belong to
  // something else.
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  // pipe2 opens both ends or neither, so looking at one is enough.
  bool ok() const { return read >= 0; }
  void CloseRead() {
    if (read >= 0) ::close(read);
    read = -1;
  }
  void CloseWrite() {
    if (write >= 0) ::close(write);
    write = -1;
  }
};

std::vector<std::string> ChildEnvironment(const ProgramOptions& options) {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    // Names to be set are dropped from the inherited list too, so that none appears twice. A name
    // both unset and set ends up set, because the given values are added last.
    const bool dropped = std::find(options.unset.begin(), options.unset.end(), name) != options.unset.end() ||
                         options.environment.count(name) != 0;
    if (!dropped) env.push_back(entry);
  }
  for (const auto& [name, value] : options.environment) env.push_back(name + "=" + value);
  return env;
}

// The pointers lead into the caller's strings, which must stay alive and unchanged until the
// spawn. The null at the end is what marks the end of argv and envp.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

// "a\n\nb\n" gives "a", "" and "b": empty lines count, but a final newline adds none. Empty text
// gives no lines.
std::vector<std::string> ProgramResult::Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string ProgramResult::Describe() const {
  std::string what = failure.empty() ? "exit code " + std::to_string(exitCode) : failure;
  return what + (err.empty() ? "; nothing on stderr" : "; stderr:\n" + err);
}

ProgramResult RunProgram(const std::vector<std::string>& argv, const ProgramOptions& options) {
  ProgramResult result;
  if (argv.empty()) {
    result.failure = "no program to run";
    return result;
  }
  Pipe out, err;
  if (!out.ok() || !err.ok()) {
    result.failure = std::string("no pipe: ") + std::strerror(errno);
    return result;
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A child that reads its input gets end of file at once instead of waiting on the caller's
  // terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out.write, 1);
  posix_spawn_file_actions_adddup2(&actions, err.write, 2);
  if (!options.directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.directory.c_str());
  // Its own process group, so that a stop at the time limit also ends what it started.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);

  std::vector<std::string> args = argv;
  std::vector<std::string> env = ChildEnvironment(options);
  std::vector<char*> argp = Pointers(args);
  std::vector<char*> envp = Pointers(env);
  pid_t pid = -1;
  const int spawned = ::posix_spawnp(&pid, argv[0].c_str(), &actions, &attributes, argp.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // While the parent held a write end, the read end would never report end of file and the loop
  // below would not finish.
  out.CloseWrite();
  err.CloseWrite();
  if (spawned != 0) {
    result.failure = "cannot run " + argv[0] + ": " + std::strerror(spawned);
    return result;
  }

  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::seconds(options.stopAfterSeconds);
  bool stopped = false;
  pollfd fds[2] = {{out.read, POLLIN, 0}, {err.read, POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    // -1 waits without limit. That holds when stopAfterSeconds is zero or less, and again after
    // the kill, when only the closing of the pipes is awaited.
    int timeout = -1;
    if (options.stopAfterSeconds > 0 && !stopped) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      timeout = static_cast<int>(std::max<long long>(0, left));
    }
    const int ready = ::poll(fds, 2, timeout);
    if (ready < 0 && errno == EINTR) continue;
    // The negative pid addresses the whole process group. The loop then goes on, to collect what
    // was written before the stop.
    if (ready == 0 && !stopped) {
      ::kill(-pid, SIGKILL);
      stopped = true;
      continue;
    }
    for (int k = 0; k < 2; ++k) {
      // A hang-up sets revents as well, so what is left in the pipe is still read until read
      // returns 0. poll skips entries whose descriptor is negative.
      if (fds[k].fd < 0 || fds[k].revents == 0) continue;
      char buffer[65536];
      const ssize_t n = ::read(fds[k].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[k]->append(buffer, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        fds[k].fd = -1;  // closed by the child; the Pipe closes our end
      }
    }
    if (ready < 0) break;
  }

  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  // Tested first, as a child killed at the limit would otherwise be reported as dead of a signal.
  if (stopped) {
    result.failure = "stopped after " + std::to_string(options.stopAfterSeconds) + " s";
  } else if (WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.failure = "died of signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
  }
  return result;
}
