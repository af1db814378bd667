#pragma once
// The social network's app-events SDK: initialisation, app activation and named app events.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

/// Named parameters of an app event, in the order given.
using AppEventParameters = std::vector<std::pair<std::string, std::variant<int, std::string>>>;

class AppEventsService {
 public:
  virtual ~AppEventsService() = default;

  virtual bool IsInitialized() const = 0;
  /// Asynchronous; onInitComplete runs on the main thread once the SDK has finished starting,
  /// whether or not it then reports itself initialised.
  virtual void Init(std::function<void()> onInitComplete) = 0;
  /// Reports an app activation.
  virtual void ActivateApp() = 0;
  virtual void LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                           const AppEventParameters& parameters) = 0;
};

}  // namespace platform
