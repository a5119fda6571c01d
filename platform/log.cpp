#include "platform/log.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

namespace platform {

namespace {

std::mutex& sinkMutex() {
  static std::mutex m;
  return m;
}

LogSink& currentSink() {
  static LogSink sink;
  return sink;
}

}  // namespace

std::string_view toString(LogLevel level) {
  switch (level) {
    case LogLevel::debug: return "debug";
    case LogLevel::info: return "info";
    case LogLevel::warning: return "warning";
    case LogLevel::error: return "error";
  }
  return "error";
}

LogSink setLogSink(LogSink sink) {
  std::lock_guard lock(sinkMutex());
  return std::exchange(currentSink(), std::move(sink));
}

void log(LogLevel level, std::string_view source, std::string_view message) {
  // The sink is copied out so that it may log or replace itself without deadlocking.
  LogSink sink;
  {
    std::lock_guard lock(sinkMutex());
    sink = currentSink();
  }
  if (sink) {
    sink(level, source, message);
    return;
  }
  if (level < LogLevel::warning) return;
  std::string line;
  line.append("[").append(toString(level)).append("] ").append(source).append(": ").append(message).append("\n");
  std::fputs(line.c_str(), stderr);
}

}  // namespace platform
