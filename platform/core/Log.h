#pragma once
// The platform log: plain lines to stderr and to every listener (the trace, test captures);
// debug lines (what happens every start-up or every door) reach the listeners only.
// Every line is written through Printable: control characters and invalid UTF-8 come out escaped.
#include <functional>
#include <string>
#include <string_view>

namespace platform {

enum class LogLevel { Debug, Info, Warning, Error };

namespace Log {
/// Kept by the trace and test captures, never printed.
void Debug(std::string_view line);
void Info(std::string_view line);
void Warning(std::string_view line);
void Error(std::string_view line);
void Write(LogLevel level, std::string_view line);

using Listener = std::function<void(LogLevel, std::string_view)>;
/// Listeners run on the thread that logged; returns an id for RemoveListener.
int AddListener(Listener listener);
void RemoveListener(int id);
/// Whether info, warning and error lines are printed to stderr (listeners get every line).
void SetConsoleEnabled(bool enabled);
}  // namespace Log

}  // namespace platform
