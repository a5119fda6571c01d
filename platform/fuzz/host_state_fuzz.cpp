// The host's state files on any bytes: the notification centre, the alarm service and the
// simulated position read whatever the file holds without failing, a file that is no JSON is set
// aside (never written over), and what a reader keeps survives its own write and a read back.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "core/errors.h"
#include "core/json.h"
#include "platform/alarm_centre.h"
#include "platform/host_state_file.h"
#include "platform/log.h"
#include "platform/notification_centre.h"

namespace {

std::filesystem::path& root() {
  static std::filesystem::path r;
  return r;
}

void put(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::remove_all(file.parent_path());
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

bool setAside(const std::filesystem::path& file) {
  for (const auto& e : std::filesystem::directory_iterator(file.parent_path())) {
    if (e.path().filename().string().starts_with(file.filename().string() + ".corrupt-")) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::setLogSink([](platform::LogLevel, std::string_view, std::string_view) {});
  std::string made = (std::filesystem::temp_directory_path() / "zandrel-fuzz-host-state-XXXXXX").string();
  if (!mkdtemp(made.data())) std::abort();
  root() = made;
  // libFuzzer ends the run with exit(): the folder goes with it.
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(root(), ec);
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const bool json = !core::Json::parse(bytes, nullptr, false).is_discarded();

  const auto centreFile = root() / "Notifications" / "centre.json";
  put(centreFile, bytes);
  platform::NotificationCentre centre(centreFile);
  centre.setClock([] { return int64_t(1767225600) * 1000000; });  // 2026-01-01
  const auto pending = centre.pending();  // a locked read and write of what fell due
  if (!json && !setAside(centreFile)) std::abort();
  (void)centre.delivered();
  (void)centre.settings();
  // What it kept reads back the same.
  if (centre.pending().size() != pending.size()) std::abort();
  for (const auto& r : pending) {
    if (!centre.find(r.id)) std::abort();
  }

  const auto alarmsFile = root() / "Alarms" / "alarms.json";
  put(alarmsFile, bytes);
  platform::AlarmCentre alarms(alarmsFile);
  (void)alarms.alarms();
  (void)alarms.available();
  (void)alarms.authorization();
  (void)alarms.lastBatch();
  (void)alarms.interactions();
  alarms.setAvailable(true);  // a write over whatever was there
  if (!json && !setAside(alarmsFile)) std::abort();
  if (!alarms.available()) std::abort();

  const auto plainFile = root() / "Host" / "state.json";
  put(plainFile, bytes);
  auto doc = platform::readHostStateFile(plainFile);
  if (!json && !doc.is_null()) std::abort();
  if (json && doc != core::Json::parse(bytes)) std::abort();
  return 0;
}
