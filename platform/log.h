#pragma once
// The platform's diagnostic log: a level, the name of the source ("TrackerMigration",
// "platform.prefs") and a message. The host routes it to its own output and the app's logger
// may take it over; tests install a sink to see what was reported. Safe from any thread.
// Secrets never go in here: callers log names and outcomes, not values.

#include <functional>
#include <string_view>

namespace platform {

enum class LogLevel { debug, info, warning, error };

std::string_view toString(LogLevel level);  // "debug", "info", "warning", "error"

using LogSink = std::function<void(LogLevel level, std::string_view source, std::string_view message)>;

// Installs `sink` (nullptr restores the default, which writes warnings and errors to stderr).
// Returns the sink that was installed before.
LogSink setLogSink(LogSink sink);

void log(LogLevel level, std::string_view source, std::string_view message);

// For a program whose run is read by a person (the host): the default sink writes each line once;
// the same failure met again (every retry of a write to a full disk) adds no line.
void sayEachLogLineOnce();

// Whether a line the default sink has said since sayEachLogLineOnce() holds `text`: a failure
// that reaches several who report it (the one that met it, then each that awaited it) is said
// by the first.
bool saidInALogLine(std::string_view text);

}  // namespace platform
