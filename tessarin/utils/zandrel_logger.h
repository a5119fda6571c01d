#pragma once
// ZandrelLogger: the app's one logger. Every part of the app writes free text with a level and a
// category through it. It keeps the newest 1,000 entries in memory for the log viewer (outside
// production, or while the developer menu's "enableProductionLogging" is on), prints them to the
// console in development, passes errors on to the platform's diagnostic log, and imports the log
// records the native side leaves in the app group ("nativeLogs"). Nothing goes to files or the
// network: logs leave the device only through the viewer's copy and share.
//
// Static members only; the ring lives for the process. Loop-bound (main loop), no locks.

#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/date_time.h"
#include "runtime/future.h"

namespace tessarin {

enum class LogLevel { debug, info, warning, error };

std::string_view logLevelLabel(LogLevel level);  // "DEBUG", "INFO", "WARNING", "ERROR"
std::string_view logLevelIcon(LogLevel level);   // "🔍", "ℹ️", "⚠️", "❌"

struct LogEntry {
  std::string message;
  std::string category;
  LogLevel level = LogLevel::debug;
  core::DateTime timestamp;
  std::optional<std::string> stackTrace;

  // "<category> HH:MM:SS: <message>", the clock read in the timestamp's own zone (UTC for an
  // imported record stamped in UTC).
  std::string formattedMessage() const;
};

// The text of a caught failure, for "<what failed>: <error>" lines.
std::string describeError(const std::exception_ptr& error);
// The failure's type name ("std::runtime_error", "platform::PlatformException").
std::string describeErrorType(const std::exception_ptr& error);

class ZandrelLogger {
 public:
  static constexpr size_t kMaxEntries = 1000;
  static constexpr const char* kDebugCategory = "🔍 [DEBUG]";
  static constexpr const char* kErrorCategory = "❌ [ERROR]";
  static constexpr const char* kNotificationCategory = "🔔 [NOTIFICATION]";
  static constexpr const char* kLocationCategory = "📍 [LOCATION]";
  static constexpr const char* kBackgroundCategory = "[BackgroundFetch]";
  static constexpr const char* kNativeCategory = "[NATIVE]";
  static constexpr const char* kProductionLoggingKey = "enableProductionLogging";
  static constexpr const char* kNativeLogsKey = "nativeLogs";
  static constexpr core::Duration kProductionLoggingRecheck = core::Duration::seconds(30);

  static void log(std::string message, std::string category, LogLevel level,
                  std::optional<std::string> stackTrace = std::nullopt);
  static void debug(std::string message, std::string category = kDebugCategory);
  static void info(std::string message, std::string category = kDebugCategory);
  static void warning(std::string message, std::string category = kDebugCategory);
  static void error(std::string message, std::string category = kErrorCategory,
                    std::optional<std::string> stackTrace = std::nullopt);
  static void notification(std::string message);
  static void location(std::string message);
  static void background(std::string message);

  // Whether an entry of `level` goes anywhere (printed in development, kept in the ring). Hot
  // paths ask before building a debug line; cheap (the production switch is read at most
  // every 30 s).
  static bool isEnabled(LogLevel level);

  // A copy of the ring, oldest first.
  static std::vector<LogEntry> logs();
  static size_t logCount();
  // Category to entry count, in order of first appearance.
  static std::vector<std::pair<std::string, size_t>> logCountByCategory();
  static std::vector<LogEntry> getLogsByCategory(std::string_view category);
  static std::string exportLogs();
  static std::string exportLogsByCategory(std::string_view category);
  static void clearLogs();

  // Imports the native records of "nativeLogs" in the app group and clears the key. Never fails.
  static runtime::Future<void> importNativeLogs();

  // Where development builds print each entry (twice: standard output, then the toolkit's debug
  // print). nullptr restores standard output. Tests catch or silence it here.
  using Console = std::function<void(std::string_view line)>;
  static void setConsole(Console console);

  // An empty ring, the production-logging reading forgotten, standard output (tests).
  static void resetForTesting();
};

}  // namespace tessarin
