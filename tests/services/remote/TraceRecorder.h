#pragma once
// The trace of one test, in a file of its own, read back as JSON events.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/system/Trace.h"

class TraceRecorder {
 public:
  TraceRecorder() : path_("/tmp/doorstep-trace-" + std::to_string(::getpid()) + ".jsonl") {
    platform::Trace::Open(path_);
  }
  ~TraceRecorder() {
    platform::Trace::Close();
    std::remove(path_.c_str());
  }
  TraceRecorder(const TraceRecorder&) = delete;
  TraceRecorder& operator=(const TraceRecorder&) = delete;

  /// Every event so far of the given kind ("url", "attribution", ...); the trace stays open.
  std::vector<nlohmann::json> Events(const std::string& kind) const {
    std::vector<nlohmann::json> out;
    std::ifstream in(path_);
    for (std::string line; std::getline(in, line);) {
      auto event = nlohmann::json::parse(line, nullptr, false);
      if (!event.is_discarded() && event.value("event", "") == kind) out.push_back(std::move(event));
    }
    return out;
  }

 private:
  std::string path_;
};
