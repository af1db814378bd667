#pragma once
// A forked child that runs one body and reports back in text: empty when every check in it held.
// The child must open its own store connections: a connection never crosses a fork.
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

class ChildProcess {
 public:
  explicit ChildProcess(const std::function<std::string()>& body) {
    int fds[2];
    if (::pipe(fds) != 0) {
      report_ = "no pipe for the child\n";
      return;
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      std::string report = body();
      const char* p = report.data();
      for (std::size_t left = report.size(); left > 0;) {
        ssize_t n = ::write(fds[1], p, left);
        if (n <= 0) break;
        p += n;
        left -= static_cast<std::size_t>(n);
      }
      ::_exit(report.empty() ? 0 : 1);
    }
    ::close(fds[1]);
    if (pid_ < 0) {
      ::close(fds[0]);
      report_ = "the child could not be started\n";
      return;
    }
    fd_ = fds[0];
  }
  ~ChildProcess() { Wait(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  /// What the child reported, once it has ended; a child that died says so.
  std::string Wait() {
    if (fd_ >= 0) {
      char buf[512];
      ssize_t n;
      while ((n = ::read(fd_, buf, sizeof buf)) > 0) report_.append(buf, static_cast<std::size_t>(n));
      ::close(fd_);
      fd_ = -1;
    }
    if (pid_ > 0) {
      int status = 0;
      ::waitpid(pid_, &status, 0);
      pid_ = -1;
      if (!WIFEXITED(status))
        report_ += "the child died with status " + std::to_string(status) + "\n";
      else if (WEXITSTATUS(status) != 0 && report_.empty())
        report_ = "the child exited with " + std::to_string(WEXITSTATUS(status)) + "\n";
    }
    return report_;
  }

 private:
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string report_;
};
