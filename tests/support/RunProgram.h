#pragma once
// Runs a program to its end, as a test or the replay runner needs it: the exit code and
// everything it wrote to stdout and stderr. No shell stands between: every argument reaches the
// program as it is, bytes and all.
#include <map>
#include <string>
#include <vector>

/// How the program runs besides its arguments.
struct ProgramOptions {
  /// Set (or replaced) in the program's environment.
  std::map<std::string, std::string> environment;
  /// Removed from the program's environment.
  std::vector<std::string> unset;
  /// The folder it starts in; empty: the caller's.
  std::string directory;
  /// Wall-clock seconds after which it is killed, so that a program that hangs fails the test
  /// instead of stopping the suite; 0 for no bound.
  int stopAfterSeconds = 0;

  ProgramOptions& Set(const std::string& name, const std::string& value) {
    environment[name] = value;
    return *this;
  }
  ProgramOptions& Unset(const std::string& name) {
    unset.push_back(name);
    return *this;
  }
  ProgramOptions& In(const std::string& folder) {
    directory = folder;
    return *this;
  }
  ProgramOptions& StopAfter(int seconds) {
    stopAfterSeconds = seconds;
    return *this;
  }
};

struct ProgramResult {
  /// The exit code; -1 when the program could not start, was killed or died of a signal.
  int exitCode = -1;
  std::string out;
  std::string err;
  /// Why there is no exit code (it could not start, was stopped, died); empty when it exited.
  std::string failure;

  bool Succeeded() const { return exitCode == 0; }
  std::vector<std::string> OutLines() const { return Lines(out); }
  std::vector<std::string> ErrLines() const { return Lines(err); }
  /// The exit code (or the failure) and stderr, for a test's failure message.
  std::string Describe() const;

  static std::vector<std::string> Lines(const std::string& text);
};

/// argv[0] is the program: a path, or a name looked up on PATH.
ProgramResult RunProgram(const std::vector<std::string>& argv, const ProgramOptions& options = {});
