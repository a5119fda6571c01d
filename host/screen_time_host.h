#pragma once
// The host's Screen Time: the native app's side of "com.zandrel.zandrel.screen_time" (the
// authorisation, the picker, the stored selection, the shield, the prayer-window schedules
// from the widget-data record, the bypasses, the completion sync) and the system around the
// three extensions, each run as its own program with its callback's arguments: `tick` runs
// the monitor for the schedule starts and ends that are due, `tap` the shield action, the
// shield's picture the shield configuration. `zandrel screentime ...` drives it.

#include <optional>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/json_fwd.h"
#include "platform/screen_time.h"

namespace host {

class ScreenTimeHost {
 public:
  static constexpr const char* kOverrideKey = "screen_time_current_prayer_override";  // the host's own
  static constexpr const char* kPrayerPrefix = "com.zandrel.prayer.";

  // Answers the channel in the process's registry.
  void install();
  static void uninstall();

  // What the system's picker hands over at the next "selectAppsToBlock"; none: the user
  // cancels. Whether the next authorisation prompt is granted.
  std::optional<platform::FamilyActivitySelection> pickerChoice;
  bool grantAuthorization = true;

  core::Json answer(const std::string& method, const core::Json& args);

  // The windows of the record's days around `now`, registered as one-off schedules
  // "com.zandrel.prayer.<prayer>_day<yyyymmdd>" (those already over are left out).
  int registerPrayerWindows(const core::DateTime& now);
  void stopPrayerWindows();

  // The system: every schedule start and end due by `at` that has not been delivered yet, in
  // time order, each a run of the monitor at its own moment. The lines say what ran.
  std::vector<std::string> tick(const core::DateTime& at);
  // Whether the shield or the chosen apps hold the token.
  static bool knowsToken(const std::string& token);
  // The shield action for a tap on the token's shield; its answer ("close", "defer").
  std::string tap(bool secondary, const std::string& token, const core::DateTime& at);
  // The shield configuration's answer for an app or a website shield.
  static std::optional<core::Json> shieldConfiguration(bool website, const core::DateTime& at);

  static core::Json status();
};

// `zandrel screentime <verb> ...`
int screenTimeCommand(const std::vector<std::string_view>& args);

}  // namespace host
