#pragma once
// PrayerAlarmService: the app's side of "com.zandrel.zandrel/prayerAlarm", over which the native
// host sets real system alarms for prayers. No state; every user makes its own.
//
// Each operation answers its default when the host answers null. Only consumeAlarmInteractions
// catches failures (a platform error or a host without the channel gives an empty list); every
// other operation lets a platform error, or a value of the wrong type under a known key, reach
// its caller.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/json_fwd.h"
#include "runtime/future.h"

namespace tessarin {

struct PrayerAlarmRequest {
  core::DateTime fireDate;  // local
  std::string title;
  std::string kind;  // "fajr" … "isha", "fajr_smart_alarm"
  std::optional<std::string> soundName;

  // {"fireDate": whole epoch seconds, "title", "kind", "soundName" when set}
  core::Json toMap() const;
};

// "fajr_athan.mp3" for Fajr, "athan_full_velmori.mp3" for the other four prayers.
std::string prayerAlarmSoundFor(const std::string& kind);

struct PrayerAlarmBatchResult {
  int64_t requested = 0, scheduled = 0, failed = 0;
  static PrayerAlarmBatchResult fromMap(const core::Json& map);
  bool operator==(const PrayerAlarmBatchResult&) const = default;
};

struct PrayerAlarmCancellationResult {
  int64_t failed = 0;
  int64_t remaining = -1;  // unknown
  bool verified = false;
  static PrayerAlarmCancellationResult fromMap(const core::Json& map);
};

struct PrayerAlarmInfo {
  core::DateTime fireDate;  // local
  std::string kind;
};

struct AlarmInteraction {
  std::string kind;
  core::DateTime scheduledFireDate;  // local
  core::DateTime interactedAt;       // local
};

class PrayerAlarmService {
 public:
  static constexpr const char* kChannel = "com.zandrel.zandrel/prayerAlarm";

  runtime::Future<bool> isAvailable() const;
  runtime::Future<std::string> currentAuthorizationStatus() const;
  runtime::Future<std::string> requestAuthorization() const;
  runtime::Future<PrayerAlarmBatchResult> scheduleBatch(std::vector<PrayerAlarmRequest> alarms, std::string stopLabel,
                                                        std::string openLabel) const;
  runtime::Future<PrayerAlarmCancellationResult> cancelAll() const;
  runtime::Future<std::vector<PrayerAlarmInfo>> currentAlarms() const;
  runtime::Future<std::optional<PrayerAlarmBatchResult>> lastBatchResult() const;
  runtime::Future<std::vector<AlarmInteraction>> consumeAlarmInteractions() const;
  runtime::Future<bool> checkNavigateToHome() const;
};

}  // namespace tessarin
