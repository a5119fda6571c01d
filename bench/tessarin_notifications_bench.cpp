#include <benchmark/benchmark.h>

#include <chrono>

#include "core/json.h"
#include "core/time_zone.h"
#include "platform/channel_registry.h"
#include "platform/channels.h"
#include "platform/local_notifications.h"
#include "platform/shared_preferences.h"
#include "runtime/loop.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/l10n/localizations_delegate.h"

namespace {

// One full scheduling run that fills the budget: every switch on at 01:00 in Makkah, before
// Fajr, so every time of nine days is ahead and the walk stops at 64. The host answers from
// memory, as the phone's centre does, so the figure is the app's own work: the catalogue, the
// collection over the prayer-time manager, the sort, the texts and 64 requests. "first_ms" is the
// first run's (the process's first when the benchmark runs alone, after the warm-up the app's
// splash runs: what is left of what it pays once).
void BM_NotificationRunOf64Requests(benchmark::State& state) {
  runtime::TestLoop loop(core::DateTime::utc(2026, 2, 28, 22));  // 01:00 in Riyadh
  core::TimeZone::setDevice(core::TimeZone::get("Asia/Riyadh"));
  std::map<std::string, platform::PrefValue> values;
  for (const char* k : {"fajrNotifications", "sunriseNotifications", "dhuhrNotifications", "asrNotifications",
                        "maghribNotifications", "ishaNotifications", "dhuhrReminder", "asrReminder", "maghribReminder",
                        "ishaReminderOn", "istijabahNotifications", "whiteDaysNotifications"}) {
    values[k] = true;
  }
  platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory(values));
  size_t pending = 0;
  platform::ChannelRegistry::instance().setMethodHandler(
      platform::LocalNotifications::kChannel, platform::syncHandler([&pending](const platform::MethodCall& call) -> core::Json {
        if (call.method() == "zonedSchedule") ++pending;
        if (call.method() == "cancelAll") pending = 0;
        if (call.method() == "pendingNotificationRequests") return core::Json::array();
        return nullptr;
      }));
  runtime::ValueNotifier<int64_t> revision(0);
  tessarin::PrayerTimeManagerSettings s;
  s.latitude = 21.4225;
  s.longitude = 39.8262;
  s.paramInt = 4;
  tessarin::PrayerTimeManagerDependencies d;
  d.featureFlagRevision = &revision;
  d.isFeatureEnabled = [](tessarin::FeatureFlag) { return false; };
  d.officialTimesPolicyJson = [] { return std::optional<std::string>(); };
  auto l10n = tessarin::lookupAppLocalizations("en");
  tessarin::NotificationManagerDependencies nd;
  nd.loadLocalizations = [l10n] { return runtime::Future<std::shared_ptr<tessarin::AppLocalizations>>::value(l10n); };
  nd.isFeatureEnabled = [](tessarin::FeatureFlag) { return false; };
  nd.deviceTimeZone = [] { return runtime::Future<std::string>::value("Asia/Riyadh"); };
  {
    tessarin::PrayerTimeManager prayers(s, d);
    tessarin::NotificationManagerSettings ns;
    ns.currentTimeZone = "Asia/Riyadh";
    tessarin::NotificationManager notifications(ns, nd);
    // As the app's splash does before the first frame.
    tessarin::NotificationManager::warmUpRun(*l10n, core::DateTime::now());
    loop.runUntilIdle();
    bool first = true;
    for (auto _ : state) {
      const auto started = std::chrono::steady_clock::now();
      auto run = notifications.resetAndScheduleLocalNotifications(prayers);
      loop.runUntilIdle();
      if (first) {
        state.counters["first_ms"] = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        first = false;
      }
      if (!run.isDone() || !run.get() || pending != 64) state.SkipWithError("the run did not fill the budget");
    }
    prayers.dispose();
  }
  loop.runUntilIdle();
  platform::ChannelRegistry::instance().reset();
  platform::SharedPrefs::reset();
  state.counters["requests"] = double(pending);
}
BENCHMARK(BM_NotificationRunOf64Requests)->Unit(benchmark::kMillisecond);

}  // namespace
