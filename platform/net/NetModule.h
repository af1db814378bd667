#pragma once
// What the net layer takes from libcurl, in a module of its own (libdoorstep_net.so) that the
// first link checked or fetched loads: a run that downloads nothing never loads libcurl and its
// TLS libraries.
#include <memory>
#include <string>

namespace platform {

class HttpTransport;

struct NetModule {
  static constexpr const char* kModuleName = "libdoorstep_net.so";
  static constexpr const char* kEntryPoint = "DoorstepNetModule";

  /// libcurl's transport (CurlTransport).
  std::unique_ptr<HttpTransport> (*makeTransport)();
  /// A link read by curl's own parser, so the host checked is the host curl connects to; false
  /// when it is not a link.
  bool (*parseUrl)(const std::string& text, std::string& scheme, std::string& host);

  /// Loaded on the first call and kept; nullptr with a one-line reason (the same every time).
  static const NetModule* Get(std::string& error);
};

}  // namespace platform
