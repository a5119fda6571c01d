#include "platform/json_lines_log.h"

#include <filesystem>
#include <system_error>

#include "core/json.h"
#include "platform/locked_change.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "runtime/future_utils.h"
#include "runtime/worker.h"

namespace platform {

namespace {

runtime::Worker& worker() {
  static runtime::Worker w("json-lines-log");
  return w;
}

// On the worker.
void writeLine(const std::string& folder, const std::string& name, const std::string& line) {
  std::filesystem::path dir;
  try {
    dir = Paths::dataDirectory() / folder;
  } catch (const std::exception& e) {
    log(LogLevel::warning, "platform.files", "No " + folder + " log: " + e.what());
    return;
  }
  if (!Paths::ensureDirectory(dir)) return;
  auto file = dir / (name + ".jsonl");
  std::string shown = folder + "/" + file.filename().string();
  try {
    rotateLogBeforeAppend(file, line.size(), JsonLinesLog::kMaxFileBytes,
                          [&] { return std::filesystem::path(file.string() + ".1"); });
  } catch (const std::system_error& e) {
    // A log that cannot be rotated grows on rather than lose the line.
    log(LogLevel::warning, "platform.files", "Cannot rotate " + shown + ": " + e.code().message());
  }
  try {
    appendWholeLine(file, line);
  } catch (const NotAStoreFile& e) {
    log(LogLevel::warning, "platform.files", "Cannot write " + shown + ": " + e.problem());
  } catch (const std::system_error& e) {
    log(LogLevel::warning, "platform.files", "Cannot write " + shown + ": " + e.code().message());
  }
}

}  // namespace

void JsonLinesLog::append(const std::string& folder, const std::string& name, const core::Json& entry) {
  std::string line = entry.dump(-1, ' ', false, core::Json::error_handler_t::replace) + "\n";
  if (!runtime::Loop::currentOrNull()) {
    writeLine(folder, name, line);  // a process without a loop (an extension): write here
    return;
  }
  // Background work: nothing waits on a record, a frame least of all (the loop's end does).
  runtime::unawaited(worker().run([folder, name, line = std::move(line)] { writeLine(folder, name, line); }, true),
                     "JSON lines log");
}

runtime::Future<void> JsonLinesLog::flush() {
  if (!runtime::Loop::currentOrNull()) return runtime::Future<void>::done();
  return worker().run([] {});
}

}  // namespace platform
