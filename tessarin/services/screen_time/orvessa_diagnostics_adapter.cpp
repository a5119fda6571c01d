/*
 * Builds one JSON section from two sources: the host's diagnostics map, fetched through
 * ScreenTimeService, and the habit entries in the local preferences. collect awaits the host first
 * and then reads the preferences day by day. A host without an answer leaves a null in the
 * section, while a badly typed preference makes the whole future fail.
 */
#include "tessarin/services/screen_time/orvessa_diagnostics_adapter.h"

#include "core/json.h"
#include "platform/shared_preferences.h"
#include "tessarin/models/prayer_tracking.h"
#include "tessarin/services/screen_time/screen_time_service.h"
#include "tessarin/utils/day_key_helper.h"

namespace tessarin {

core::Json OrvessaDiagnosticsAdapter::redactCompletionStatuses(const core::Json& native) {
  if (native.is_null()) return native;
  auto it = native.find("completion_sync_keys");
  if (it == native.end() || !it->is_object()) return native;
  core::Json redacted = core::Json::object();
  for (auto entry = it->begin(); entry != it->end(); ++entry) {
    const auto& v = entry.value();
    if (v.is_number_integer()) {
      redacted[entry.key()] = v.get<int64_t>() >= 1;
    } else if (v.is_number_unsigned()) {
      redacted[entry.key()] = v.get<uint64_t>() >= 1;
    } else {
      redacted[entry.key()] = v;
    }
  }
  // Copies the whole map and then replaces the one entry, so its neighbours survive and the
  // caller's value is left alone.
  core::Json out = native;
  out["completion_sync_keys"] = std::move(redacted);
  return out;
}

runtime::Future<core::Json> OrvessaDiagnosticsAdapter::collect(const SupportDiagnosticsContext& context) {
  const core::DateTime generatedAt = context.generatedAt;
  auto native = co_await ScreenTimeService::instance().getOrvessaDiagnostics();

  auto& prefs = platform::SharedPrefs::instance();
  core::Json statuses = core::Json::object();
  // Day 0 is the report's own day: with a window of 3, a report from 3 March covers 3, 2 and 1
  // March.
  for (int back = 0; back < kStatusWindowDays; ++back) {
    auto day = subtractCalendarDays(generatedAt, back);
    // A prayer without a stored status gets no entry at all, which keeps it apart from one stored
    // as 0, reported as false.
    for (auto prayer : kAllPrayerNames) {
      auto key = habitKey(day, prayer);
      // A status of another type fails the section, so the report shows the damage.
      if (auto status = platform::strictValue<int64_t>(prefs, key)) statuses[key] = *status >= 1;
    }
  }

  core::Json out = core::Json::object();
  out["supported_platform"] = true;
  out["generated_at"] = generatedAt.toIso8601String();
  out["native"] = native ? redactCompletionStatuses(*native) : core::Json(nullptr);
  out["tracker_status_keys"] = std::move(statuses);
  out["privacy"] = core::Json{{"blocked_app_identities_included", false},
                              {"prayer_completion_booleans_included", true},
                              {"prayer_completion_status_codes_included", false},
                              {"menstruation_state_included", false},
                              {"status_window_days", kStatusWindowDays}};
  co_return out;
}

}  // namespace tessarin
