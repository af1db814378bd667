#include "platform/system/TraceValue.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace platform {

std::string JsonQuote(std::string_view text) {
  // Paths and names come from outside and may hold any bytes; a trace line stays valid UTF-8 JSON.
  return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string TraceValue::ToJson() const {
  struct Visitor {
    std::string operator()(const std::string& s) const { return JsonQuote(s); }
    std::string operator()(long long v) const { return std::to_string(v); }
    std::string operator()(bool v) const { return v ? "true" : "false"; }
    std::string operator()(double v) const {
      if (!std::isfinite(v)) return "null";
      char buf[32];
      // Shortest form that reads back to the same double.
      for (int precision = 6; precision <= 17; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*g", precision, v);
        if (std::strtod(buf, nullptr) == v) break;
      }
      return buf;
    }
  };
  return std::visit(Visitor{}, value_);
}

}  // namespace platform
