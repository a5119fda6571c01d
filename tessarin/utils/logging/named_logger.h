#pragma once
// Named loggers: services that log under their own name ("RamadanLiveActivityService",
// "FirebaseNotificationService"). Records go to the process-wide root; nothing is kept or
// shown until a forwarding is set up. forwardToAppLogger() (the Ramadan Live Activity service
// does it when it is made) opens the root to every level and writes each record into the app
// logger at debug level as "<LEVEL>: <local date and time>: <message>", with "Error: <error>"
// and "Stack trace: <trace>" at error level when the record carries them.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/date_time.h"

namespace tessarin {

enum class NamedLogLevel { all, finest, finer, fine, config, info, warning, severe, shout, off };
std::string_view toString(NamedLogLevel level);  // "ALL", "FINE", "INFO", "WARNING", "SEVERE", ...

struct NamedLogRecord {
  NamedLogLevel level = NamedLogLevel::info;
  std::string loggerName;
  std::string message;
  core::DateTime time = core::DateTime::fromMicrosecondsSinceEpoch(0);
  std::optional<std::string> error;
  std::optional<std::string> stackTrace;
};

class NamedLogger {
 public:
  explicit NamedLogger(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

  void log(NamedLogLevel level, std::string message, std::optional<std::string> error = std::nullopt,
           std::optional<std::string> stackTrace = std::nullopt) const;
  void fine(std::string message) const { log(NamedLogLevel::fine, std::move(message)); }
  void info(std::string message) const { log(NamedLogLevel::info, std::move(message)); }
  void warning(std::string message) const { log(NamedLogLevel::warning, std::move(message)); }
  void severe(std::string message, std::optional<std::string> error = std::nullopt,
              std::optional<std::string> stackTrace = std::nullopt) const {
    log(NamedLogLevel::severe, std::move(message), std::move(error), std::move(stackTrace));
  }

  // The root: records below its level are dropped (info at start).
  static void setRootLevel(NamedLogLevel level);
  static void setRecordSink(std::function<void(const NamedLogRecord&)> sink);
  // Root level "all", every record into the app logger (see above). Idempotent.
  static void forwardToAppLogger();
  // "<LEVEL>: <yyyy-mm-dd hh:mm:ss.mmm>: <message>" in the device zone.
  static std::string forwardedLine(const NamedLogRecord& record);
  static void resetForTesting();

 private:
  std::string name_;
};

}  // namespace tessarin
