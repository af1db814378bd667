#pragma once
// The platform log: plain lines to stderr and to every listener (the trace, test captures).
// Every line is written through Printable: control characters and invalid UTF-8 come out escaped.
#include <functional>
#include <string>
#include <string_view>

namespace platform {

enum class LogLevel { Info, Warning, Error };

namespace Log {
void Info(std::string_view line);
void Warning(std::string_view line);
void Error(std::string_view line);
void Write(LogLevel level, std::string_view line);

using Listener = std::function<void(LogLevel, std::string_view)>;
/// Listeners run on the thread that logged; returns an id for RemoveListener.
int AddListener(Listener listener);
void RemoveListener(int id);
/// Lines below this level are not printed to stderr (listeners still get every line).
void SetConsoleLevel(LogLevel level);
void SetConsoleEnabled(bool enabled);
}  // namespace Log

}  // namespace platform
