#pragma once
// One event of an outside SDK's object: handlers subscribed in order and raised in that order.
#include <functional>
#include <vector>

namespace platform {

template <class... Args>
class SdkEvent {
 public:
  using Handler = std::function<void(Args...)>;

  void Subscribe(Handler handler) { handlers_.push_back(std::move(handler)); }
  /// Calls every handler subscribed so far; one subscribed meanwhile waits for the next raise.
  void Raise(Args... args) const {
    const std::vector<Handler> handlers = handlers_;
    for (const Handler& h : handlers) h(args...);
  }
  bool empty() const { return handlers_.empty(); }

 private:
  std::vector<Handler> handlers_;
};

}  // namespace platform
