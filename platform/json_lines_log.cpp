#include "platform/json_lines_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/json.h"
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
  std::error_code ec;
  auto size = std::filesystem::file_size(file, ec);
  if (!ec && size + line.size() > JsonLinesLog::kMaxFileBytes) {
    std::filesystem::rename(file, file.string() + ".1", ec);
  }
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) {
    log(LogLevel::warning, "platform.files", "Cannot open " + shown + ": " + std::strerror(errno));
    return;
  }
  // One write per line, so that lines of two processes never interleave.
  ssize_t n = ::write(fd, line.data(), line.size());
  if (n != ssize_t(line.size())) log(LogLevel::warning, "platform.files", "Cannot write " + shown);
  ::close(fd);
}

}  // namespace

void JsonLinesLog::append(const std::string& folder, const std::string& name, const core::Json& entry) {
  std::string line = entry.dump(-1, ' ', false, core::Json::error_handler_t::replace) + "\n";
  if (!runtime::Loop::currentOrNull()) {
    writeLine(folder, name, line);  // a process without a loop (an extension): write here
    return;
  }
  runtime::unawaited(worker().run([folder, name, line = std::move(line)] { writeLine(folder, name, line); }),
                     "JSON lines log");
}

runtime::Future<void> JsonLinesLog::flush() {
  if (!runtime::Loop::currentOrNull()) return runtime::Future<void>::done();
  return worker().run([] {});
}

}  // namespace platform
