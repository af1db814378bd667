/*
 * Maps GET requests to files on disk and answers them from a background thread. The folder handler
 * is registered first but reads the port only when a request arrives, after Start has bound it.
 * Start and Stop share the thread handle, and a flag tells Start when listening has ended early.
 */
#include "app/serveremote/LoopbackServer.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::string ContentType(const fs::path& path) {
  const std::string ext = path.extension().string();
  if (ext == ".png") return "image/png";
  if (ext == ".json") return "application/json";
  return "text/plain; charset=utf-8";
}

// Resumes after each inserted text, so a replacement containing the search text is not expanded
// again; the search text must not be empty.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
}

}  // namespace

LoopbackServer::LoopbackServer() {
  // Without it a loopback GET waits for the peer's delayed ACK: ~43 ms each instead of ~0.1 ms.
  server_.set_tcp_nodelay(true);
}

LoopbackServer::~LoopbackServer() { Stop(); }

void LoopbackServer::ServeFolder(std::string folder) {
  const fs::path root = fs::weakly_canonical(fs::path(folder));
  server_.Get(R"(/(.*))", [this, root](const httplib::Request& request, httplib::Response& response) {
    std::error_code ec;
    // Dropping a leading slash keeps the join under root: "//etc/hosts" captures "/etc/hosts",
    // which would otherwise replace root entirely.
    const fs::path file = fs::weakly_canonical(root / fs::path(request.matches[1].str()).relative_path(), ec);
    // Compares whole path components after ".." and links are resolved, so root "/a/site" does not
    // match "/a/site2/x".
    const auto [end, ignored] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    if (ec || end != root.end() || !fs::is_regular_file(file, ec)) {
      response.status = 404;
      response.set_content("not found", "text/plain");
      return;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string body = bytes.str();
    if (file.extension() == ".txt") ReplaceAll(body, ServerToken, address());
    response.set_content(body, ContentType(file).c_str());
  });
}

bool LoopbackServer::Start(std::string& error) {
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) {
    error = "cannot listen on 127.0.0.1";
    return false;
  }
  thread_ = std::thread([this] {
    server_.listen_after_bind();
    // Ends the wait below if listening returns before the server was ever seen running.
    listenEnded_ = true;
  });
  // The port already takes connections; waiting for the accept loop keeps Stop from missing it.
  while (!server_.is_running() && !listenEnded_) std::this_thread::yield();
  if (!server_.is_running()) {
    error = "the server on 127.0.0.1:" + std::to_string(port_) + " stopped at once";
    thread_.join();
    return false;
  }
  return true;
}

void LoopbackServer::Stop() {
  // Makes a repeated call, or one without a successful Start, do nothing.
  if (!thread_.joinable()) return;
  server_.stop();
  thread_.join();
}

std::string LoopbackServer::address() const { return "http://127.0.0.1:" + std::to_string(port_); }
