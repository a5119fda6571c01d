#pragma once
// The host's side of the prayer-alarm channel "com.zandrel.zandrel/prayerAlarm": the phone's
// alarm service as the app's native host drives it. It keeps the alarms the app set, the last
// batch's counts, the recorded interactions and the navigate-home request in the data directory
// (<data>/Library/Alarms/alarms.json), and lets the host program list the alarms and ring one.
//
// Methods: "isAvailable", "authorizationStatus", "requestAuthorization", "scheduleBatch"
// {alarms: [{fireDate (epoch seconds), title, kind, soundName?}], stopLabel, openLabel} (the
// batch replaces every alarm; an alarm not in the future fails), "cancelAll" (the last batch
// then reads none scheduled and how many were cancelled), "currentAlarms", "lastBatchResult",
// "consumeAlarmInteractions" (each interaction once), "checkNavigateToHome" (true once after an
// alarm's open button). What the system answers (availability, the authorization) is set by the
// host's flags.
//
// Several host processes may share the file: each change is one locked read-modify-write
// (host_state_file.h). Loop-bound; file I/O on the loop (the host's own process).

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/json_fwd.h"

namespace platform {

class ChannelRegistry;

class AlarmCentre {
 public:
  static constexpr const char* kChannel = "com.zandrel.zandrel/prayerAlarm";

  struct Alarm {
    int64_t fireSeconds = 0;  // epoch seconds
    std::string title;
    std::string kind;
    std::optional<std::string> soundName;
  };
  struct Interaction {
    std::string kind;
    int64_t scheduledSeconds = 0;
    int64_t interactedSeconds = 0;
  };

  // <data directory>/Library/Alarms/alarms.json
  static std::filesystem::path defaultFile();

  explicit AlarmCentre(std::filesystem::path file = defaultFile());
  ~AlarmCentre();
  AlarmCentre(const AlarmCentre&) = delete;
  AlarmCentre& operator=(const AlarmCentre&) = delete;

  void install(ChannelRegistry* registry = nullptr);

  // What the system answers: whether alarms exist on this device, and the app's authorization
  // ("authorized", "denied", "notDetermined", ...). Kept in the file.
  void setAvailable(bool available);
  void setAuthorization(std::string status);
  bool available();
  std::string authorization();

  std::vector<Alarm> alarms();  // soonest first
  std::optional<core::Json> lastBatch();
  std::vector<Interaction> interactions();  // not yet consumed by the app
  std::string stopLabel();
  std::string openLabel();

  // The soonest alarm of `kind` rings and the user presses open at `interactedSeconds`: the
  // alarm goes, the interaction is recorded and the app is asked to show its home tab. None
  // when no alarm of that kind is set.
  std::optional<Alarm> ring(const std::string& kind, int64_t interactedSeconds);

  void setClock(std::function<int64_t()> nowSeconds) { nowSeconds_ = std::move(nowSeconds); }

 private:
  // The stored document with the alarms that have rung taken out.
  core::Json normalised(core::Json doc) const;
  core::Json load();
  // One change of the document under the file's lock; `edit` returns whether it changed it.
  void modify(const std::function<bool(core::Json& doc)>& edit);
  core::Json handle(const std::string& method, const core::Json& args);

  std::filesystem::path file_;
  ChannelRegistry* registry_ = nullptr;
  std::function<int64_t()> nowSeconds_;
};

}  // namespace platform
