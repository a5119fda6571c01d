#include "platform/vendor_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "core/date_time.h"
#include "core/json.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "runtime/future_utils.h"
#include "runtime/worker.h"

namespace platform {

namespace {

runtime::Worker& worker() {
  static runtime::Worker w("vendor-log");
  return w;
}

// On the worker.
void writeLine(const std::string& service, const std::string& line) {
  std::filesystem::path dir;
  try {
    dir = Paths::dataDirectory() / "vendor-calls";
  } catch (const std::exception& e) {
    log(LogLevel::warning, "platform.vendors", std::string("No call log: ") + e.what());
    return;
  }
  if (!Paths::ensureDirectory(dir)) return;
  auto file = dir / (service + ".jsonl");
  std::error_code ec;
  auto size = std::filesystem::file_size(file, ec);
  if (!ec && size + line.size() > VendorCallLog::kMaxFileBytes) {
    std::filesystem::rename(file, file.string() + ".1", ec);
  }
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) {
    log(LogLevel::warning, "platform.vendors", "Cannot open " + file.filename().string() + ": " + std::strerror(errno));
    return;
  }
  // One write per line, so that lines of two processes never interleave.
  ssize_t n = ::write(fd, line.data(), line.size());
  if (n != ssize_t(line.size())) {
    log(LogLevel::warning, "platform.vendors", "Cannot write " + file.filename().string());
  }
  ::close(fd);
}

}  // namespace

void VendorCallLog::append(const std::string& service, const std::string& call, core::Json args) {
  core::Json entry = {{"at", core::DateTime::now().toUtc().toIso8601String()}, {"call", call}, {"args", std::move(args)}};
  std::string line = entry.dump(-1, ' ', false, core::Json::error_handler_t::replace) + "\n";
  if (!runtime::Loop::currentOrNull()) {
    writeLine(service, line);  // an extension process without a loop: write here
    return;
  }
  runtime::unawaited(worker().run([service, line = std::move(line)] { writeLine(service, line); }), "vendor call log");
}

runtime::Future<void> VendorCallLog::flush() {
  if (!runtime::Loop::currentOrNull()) return runtime::Future<void>::done();
  return worker().run([] {});
}

}  // namespace platform
