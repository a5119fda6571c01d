// The three Screen Time extensions' callbacks, each as one run of the program does it: a
// prayer window's start and end with a selection and a log (the monitor), a bypass tap (the
// shield action), and the shield of an app with the times computed from the record (the
// shield configuration). The whole programs' time and resident memory are measured from
// outside (see the README's figures); these are the callbacks without the process start.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/json.h"
#include "core/time_zone.h"
#include "ios/OrvessaKit/orvessa_keys.h"
#include "ios/ZandrelDeviceActivityMonitor/device_activity_monitor.h"
#include "ios/ZandrelShieldAction/shield_action.h"
#include "ios/ZandrelShieldConfiguration/shield_configuration.h"
#include "platform/paths.h"
#include "platform/screen_time.h"
#include "platform/settings.h"
#include "platform/user_defaults.h"

namespace {

// A data directory of its own, with the feature on, two apps selected and a record.
void prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  std::string dir = (std::filesystem::temp_directory_path() / "screen-time-bench-XXXXXX").string();
  if (!mkdtemp(dir.data())) std::abort();
  setenv("ZANDREL_HOME", dir.c_str(), 1);
  platform::Settings::reload();
  core::TimeZone::setDevice(core::TimeZone::get("Europe/Istanbul"));
  auto suite = orvessa::OrvessaKeys::sharedDefaults();
  suite->set(std::string(orvessa::OrvessaKeys::isFeatureEnabled), platform::DefaultsValue(true));
  const auto selection = platform::FamilyActivitySelection{{"mail", "chat"}, {"games"}, {}}.encode();
  suite->set(std::string(orvessa::OrvessaKeys::selectedAppsData),
             platform::DefaultsValue(platform::DefaultsValue::Data(selection.begin(), selection.end())));
  core::Json record{{"latitude", 41.0082},      {"longitude", 28.9784},   {"earlierAsr", true},
                    {"paramNum", 10},           {"militaryTime", true},   {"highLatitudeRule", 0},
                    {"autoAngleSet", true},     {"fajrAngle", 18.0},      {"ishaAngle", 17.0},
                    {"autoAdjustmentSet", true}, {"fajrAdjustment", 0},   {"sunriseAdjustment", 0},
                    {"dhuhrAdjustment", 0},     {"asrAdjustment", 0},     {"maghribAdjustment", 0},
                    {"ishaAdjustment", 0},      {"appLanguageCode", "en"}, {"trackerData", "{}"}};
  suite->set("widgetData", platform::DefaultsValue(record.dump()));
}

void BM_MonitorWindowStartAndEnd(benchmark::State& state) {
  prepare();
  for (auto _ : state) {
    ios::DeviceActivityMonitorExtension monitor;
    monitor.intervalDidStart("com.zandrel.prayer.dhuhr_day20250307");
    monitor.intervalDidEnd("com.zandrel.prayer.dhuhr_day20250307");
  }
}
BENCHMARK(BM_MonitorWindowStartAndEnd)->Unit(benchmark::kMillisecond);

void BM_ShieldActionBypass(benchmark::State& state) {
  prepare();
  auto suite = orvessa::OrvessaKeys::sharedDefaults();
  for (auto _ : state) {
    ios::ShieldActionExtension action;
    action.handleApplication(ios::ShieldAction::secondaryButtonPressed, "mail", [](ios::ShieldActionResponse) {});
    state.PauseTiming();
    suite->remove(std::string(orvessa::OrvessaKeys::bypassedAppsKey));
    platform::DeviceActivityCenter().stopMonitoringAll();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ShieldActionBypass)->Unit(benchmark::kMillisecond);

void BM_ShieldConfigurationComputed(benchmark::State& state) {
  prepare();
  orvessa::OrvessaKeys::sharedDefaults()->remove(std::string(orvessa::OrvessaKeys::currentPrayerKey));
  for (auto _ : state) {
    ios::ShieldConfigurationExtension extension;
    benchmark::DoNotOptimize(extension.configurationShieldingApplication());
  }
}
BENCHMARK(BM_ShieldConfigurationComputed)->Unit(benchmark::kMillisecond);

}  // namespace
