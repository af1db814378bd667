// serve_remote FOLDER: serves the remote-settings files of FOLDER on 127.0.0.1 at a free port
// until interrupted; the first line on stdout is the address. Behind tools/serve-remote.
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/serveremote/LoopbackServer.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;

void OnSignal(int) { stopRequested = 1; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::string(argv[1]) == "--help") {
    std::fprintf(stderr, "usage: serve_remote FOLDER\n");
    return argc == 2 ? 0 : 64;
  }
  if (!std::filesystem::is_directory(argv[1])) {
    std::fprintf(stderr, "serve_remote: %s is not a folder\n", argv[1]);
    return 1;
  }
  // Blocked before the server's threads start, so that only the wait below takes them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &stopSignals, &previous);
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  LoopbackServer server;
  server.ServeFolder(argv[1]);
  std::string error;
  if (!server.Start(error)) {
    std::fprintf(stderr, "serve_remote: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s\n", server.address().c_str());
  std::fflush(stdout);
  sigset_t none;
  sigemptyset(&none);
  while (!stopRequested) sigsuspend(&none);
  server.Stop();
  return 0;
}
