/*
 * Passes records from all named loggers through one process-wide root, which holds a threshold
 * level and a single sink. log() filters against the root under its mutex, then builds the record
 * and calls a copy of the sink. forwardToAppLogger() installs a sink that turns each record into
 * lines of the app logger. Without a sink, records are dropped and not queued.
 */
#include "tessarin/utils/logging/named_logger.h"

#include <cstdio>
#include <mutex>

#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

namespace {

// Both level and sink are read and written only while the mutex is held.
struct Root {
  std::mutex mutex;
  NamedLogLevel level = NamedLogLevel::info;
  std::function<void(const NamedLogRecord&)> sink;
};

Root& root() {
  static Root r;
  return r;
}

}  // namespace

std::string_view toString(NamedLogLevel level) {
  switch (level) {
    case NamedLogLevel::all: return "ALL";
    case NamedLogLevel::finest: return "FINEST";
    case NamedLogLevel::finer: return "FINER";
    case NamedLogLevel::fine: return "FINE";
    case NamedLogLevel::config: return "CONFIG";
    case NamedLogLevel::info: return "INFO";
    case NamedLogLevel::warning: return "WARNING";
    case NamedLogLevel::severe: return "SEVERE";
    case NamedLogLevel::shout: return "SHOUT";
    case NamedLogLevel::off: return "OFF";
  }
  return "INFO";
}

void NamedLogger::log(NamedLogLevel level, std::string message, std::optional<std::string> error,
                      std::optional<std::string> stackTrace) const {
  // The sink is copied under the lock and called after its release, so a sink may itself log or
  // replace the sink without deadlocking on this non-recursive mutex. Calls from several threads
  // can therefore overlap inside it.
  std::function<void(const NamedLogRecord&)> sink;
  {
    std::lock_guard lock(root().mutex);
    // Levels compare by their order of declaration: at root level warning, info is dropped and
    // severe passes. The test for off is separate because a record logged at level off would not
    // be below it.
    if (level < root().level || root().level == NamedLogLevel::off || !root().sink) return;
    sink = root().sink;
  }
  sink(NamedLogRecord{level, name_, std::move(message), core::DateTime::now(), std::move(error), std::move(stackTrace)});
}

void NamedLogger::setRootLevel(NamedLogLevel level) {
  std::lock_guard lock(root().mutex);
  root().level = level;
}

void NamedLogger::setRecordSink(std::function<void(const NamedLogRecord&)> sink) {
  std::lock_guard lock(root().mutex);
  root().sink = std::move(sink);
}

std::string NamedLogger::forwardedLine(const NamedLogRecord& r) {
  core::DateTime t = r.time.toLocal();
  // The usual stamp, such as "2025-03-01 18:05:09.042", takes 23 characters and the terminator.
  char stamp[40];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d", int(t.year()), int(t.month()), int(t.day()),
                int(t.hour()), int(t.minute()), int(t.second()), int(t.millisecond()));
  return std::string(toString(r.level)) + ": " + stamp + ": " + r.message;
}

void NamedLogger::forwardToAppLogger() {
  setRootLevel(NamedLogLevel::all);
  // One record gives up to three lines: the message at debug level, then error and stack trace at
  // error level. The logger's name is in none of them.
  setRecordSink([](const NamedLogRecord& r) {
    ZandrelLogger::debug(forwardedLine(r));
    if (r.error) ZandrelLogger::error("Error: " + *r.error);
    if (r.stackTrace) ZandrelLogger::error("Stack trace: " + *r.stackTrace);
  });
}

void NamedLogger::resetForTesting() {
  std::lock_guard lock(root().mutex);
  root().level = NamedLogLevel::info;
  root().sink = nullptr;
}

}  // namespace tessarin
