#pragma once
// A web server on 127.0.0.1 at a free port (cpp-httplib), for the replay runner, the net tests and
// tools/serve-remote: a folder's files, or routes of a test's own. It never listens beyond this machine.
#include <httplib.h>

#include <atomic>
#include <string>
#include <thread>

class LoopbackServer {
 public:
  /// Replaced by address() in the .txt files a folder serves.
  static constexpr const char* ServerToken = "{server}";

  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  /// Serves the regular files under folder at their paths (nothing outside it); "{server}" in
  /// .txt files becomes address(). Call before Start.
  void ServeFolder(std::string folder);
  /// For routes of one's own; add them before Start.
  httplib::Server& server() { return server_; }

  /// Binds a free port of 127.0.0.1 and answers on threads of its own; false with the reason.
  bool Start(std::string& error);
  /// Stops answering and joins its threads (the destructor does it too).
  void Stop();

  int port() const { return port_; }
  /// "http://127.0.0.1:PORT".
  std::string address() const;

 private:
  httplib::Server server_;
  std::thread thread_;
  std::atomic<bool> listenEnded_{false};
  int port_ = -1;
};
