#include "platform/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <set>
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

std::atomic<bool>& eachLineOnce() {
  static std::atomic<bool> once{false};
  return once;
}

std::set<std::string>& linesSaid() {
  static std::set<std::string> lines;
  return lines;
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
  // The lines after a message's first (the failure's type or trace) are indented under it, so
  // that none reads as a message of its own.
  std::string line;
  line.append("[").append(toString(level)).append("] ").append(source).append(": ");
  for (size_t at = 0, end = 0; end != std::string_view::npos; at = end + 1) {
    end = message.find('\n', at);
    std::string_view part =
        message.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    if (at > 0 && part.empty() && end == std::string_view::npos) break;  // a closing line feed
    if (at > 0) line.append("\n    ");
    line.append(part);
  }
  line.append("\n");
  if (eachLineOnce().load()) {
    std::lock_guard lock(sinkMutex());
    if (!linesSaid().insert(line).second) return;
  }
  std::fputs(line.c_str(), stderr);
}

void sayEachLogLineOnce() { eachLineOnce() = true; }

bool saidInALogLine(std::string_view text) {
  if (text.empty()) return false;
  std::lock_guard lock(sinkMutex());
  for (const auto& line : linesSaid()) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace platform
