// The report's own sections: notifications, widgets and watch (the host played by the channel
// doubles), the general section over its probes, and the standard set in its order.

#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/json.h"
#include "platform/testing/fake_host.h"
#include "runtime/future.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/services/support/full_support_diagnostics.h"
#include "tessarin/services/support/host_diagnostics.h"
#include "tessarin/services/support/other_diagnostics.h"
#include "tessarin/services/support/tests/support_test_support.h"
#include "tessarin/testing/prayer_manager_test_support.h"

namespace tessarin {
namespace {

using platform::testing::FakeHostChannel;

// Local time, so it prints without a zone suffix and the expected texts do not depend on the
// machine's zone.
const core::DateTime kSectionsAt = core::DateTime::local(2026, 3, 14, 9, 26, 53, 589);

class SupportSectionsTest : public testing::SupportTest {
 protected:
  // The context holds a plain pointer to the fixture's preferences, so it is valid only while the
  // test runs. Its device parameters are empty.
  SupportDiagnosticsContext context() { return {kSectionsAt, {"settings", "general"}, {}, prefs.get()}; }
};

// The nine switches fall into separate counts: six prayers including sunrise, one adhan, one
// reminder, and allNotifications as the master switch.
TEST_F(SupportSectionsTest, NotificationsCountTheSwitchesAndTheLastRun) {
  for (const char* k : {"fajrNotifications", "sunriseNotifications", "dhuhrNotifications", "asrNotifications",
                        "maghribNotifications", "ishaNotifications", "ishaReminderOn", "fajrAdhan", "allNotifications"}) {
    await(prefs->setBool(k, true));
  }
  // Stored but off: enabled_adhan_types stays at 1, so the count goes by the value and not by the
  // key being present.
  await(prefs->setBool("asrAdhan", false));
  // The total is a sum in which an unset count is 0: 30 prayers, 0 reminders and 2 others give 32.
  await(prefs->setInt("notification_prayer_count", 30));
  await(prefs->setInt("notification_misc_count", 2));
  NotificationDiagnosticsAdapter adapter(NotificationDiagnosticsService(
      [] { return runtime::Future<platform::PermissionStatus>::value(platform::PermissionStatus::provisional); }));
  EXPECT_EQ(adapter.key(), "notifications");
  core::Json section = await(adapter.collect(context()));
  EXPECT_EQ(section.dump(),
            R"({"generated_at":"2026-03-14T09:26:53.589","permission":{"status":"provisional","in_app_master_enabled":true},)"
            R"("configuration":{"enabled_prayer_notification_types":6,"enabled_adhan_types":1,)"
            R"("enabled_supporter_reminder_types":1,"enabled_prayer_alarm_types":0,"white_days_enabled":false,)"
            R"("istijabah_enabled":false,"fajr_smart_alarm_enabled":false,"background_location_mode_enabled":false},)"
            R"("last_schedule":{"scheduled_at":null,"prayer_count":30,"reminder_count":0,"misc_count":2,"total_count":32,)"
            R"("istijabah_count":0,"white_days_count":0,"keep_awake_count":0},)"
            R"("privacy":{"notification_content_included":false,"device_token_included":false,)"
            R"("delivered_notification_history_included":false,"coordinates_included":false}})");

  // A failing probe is a status text; a switch of the wrong type fails the section.
  NotificationDiagnosticsService failing([]() -> runtime::Future<platform::PermissionStatus> {
    // The lambda is no coroutine, so this throws out of the call itself before a future exists;
    // the service has to guard the call as well as the wait.
    throw core::StateError("no permission service");
  });
  section = await(failing.buildLog(kSectionsAt, *prefs));
  // The text after the colon is the failure's type. Its message is left out of the report.
  EXPECT_EQ(section["permission"]["status"], "unavailable:core::StateError");
  // A string where a bool is expected. Unlike a failing probe, this is not contained inside the
  // section: the future of buildLog fails, and it is left to the report to turn that into the
  // section's error.
  await(prefs->setString("fajrAlarm", "yes"));
  EXPECT_NE(failureOf(failing.buildLog(kSectionsAt, *prefs)), nullptr);
}

// Checks how a host snapshot is merged, first for good answers and then for failures. Both
// sections start from their own defaults and let the host's entries in before adding the app's
// privacy block.
TEST_F(SupportSectionsTest, HostSnapshotsPlaceTheHostsEntriesBeforeThePrivacyBlock) {
  FakeHostChannel widgets(WidgetDiagnosticsService::kChannel);
  FakeHostChannel watch(AppleWatchDiagnosticsService::kChannel);
  // Two of the entries collide with the section's own. supported_platform takes the host's false
  // but keeps its early position, while the host's "privacy" is overwritten by the app's block.
  widgets.answer("getDiagnosticsSnapshot",
                 core::Json{{"timeline_reloads", 3}, {"supported_platform", false}, {"privacy", "theirs"}});
  // A null answer counts as an empty snapshot, not as a failure: the default supported_platform
  // stays true and the privacy block is still added.
  watch.answer("getDiagnosticsSnapshot", nullptr);
  await(prefs->setBool("isStreakWidgetSetup", true));
  core::Json w = await(WidgetDiagnosticsAdapter().collect(context()));
  EXPECT_EQ(w.dump(),
            R"({"generated_at":"2026-03-14T09:26:53.589","supported_platform":false,"timeline_reloads":3,)"
            R"("privacy":{"widget_payload_included":false,"coordinates_included":false,"city_name_included":false,)"
            R"("raw_error_details_included":false},)"
            R"("setup_state":{"home_screen_marked_complete":false,"lock_screen_marked_complete":false,)"
            R"("streak_widget_marked_complete":true}})");
  core::Json a = await(AppleWatchDiagnosticsAdapter().collect(context()));
  EXPECT_EQ(a.dump(),
            R"({"generated_at":"2026-03-14T09:26:53.589","supported_platform":true,)"
            R"("privacy":{"watch_name_included":false,"coordinates_included":false,"prayer_history_included":false,)"
            R"("notification_content_included":false,"device_tokens_included":false}})");

  // Failures: the host's error code, or the failure's type; no privacy block.
  widgets.fail("getDiagnosticsSnapshot", "WIDGETS_DOWN", "no");
  w = await(WidgetDiagnosticsAdapter().collect(context()));
  // Only the code is passed on; the host's message "no" does not appear.
  EXPECT_EQ(w["snapshot_error"].dump(), R"({"type":"platform_exception","code":"WIDGETS_DOWN"})");
  EXPECT_FALSE(w.contains("privacy"));
  // The setup state comes from the preferences, not from the host, so it survives a failed
  // snapshot.
  EXPECT_TRUE(w.contains("setup_state"));
  // A bare string is not a map of entries, so the section reports a FormatError by its type and
  // stops before the privacy block.
  watch.answer("getDiagnosticsSnapshot", "a text");
  a = await(AppleWatchDiagnosticsAdapter().collect(context()));
  EXPECT_EQ(a.dump(), R"({"generated_at":"2026-03-14T09:26:53.589","supported_platform":true,)"
                      R"("snapshot_error":{"type":"core::FormatError"}})");
}

// A host that never answers must not hold up the report: the section gives up after its own limit
// and the ones behind it are still collected.
TEST_F(SupportSectionsTest, ASilentWatchTimesOutAndTheReportCompletes) {
  FakeHostChannel watch(AppleWatchDiagnosticsService::kChannel);
  FakeHostChannel widgets(WidgetDiagnosticsService::kChannel);
  // Never completed, so the only way for the watch section to finish is its timeout.
  runtime::Completer<core::Json> never;
  watch.handle("getDiagnosticsSnapshot", [&](const platform::MethodCall&) { return never.future(); });
  widgets.answer("getDiagnosticsSnapshot", core::Json::object());
  SupportDiagnosticsService service([] { return runtime::Future<std::string>::value(""); },
                                    std::make_shared<DebugEventIntake>(nullptr, [] { return std::string("id"); }),
                                    [] { return kSectionsAt; });
  auto report = service.buildSupportLog(
      {std::make_shared<AppleWatchDiagnosticsAdapter>(), std::make_shared<WidgetDiagnosticsAdapter>()}, *prefs,
      {"apple_watch_settings", "apple_watch"}, {});
  // The fixture's loop runs on advanced time, so no real waiting takes place. Pending after 4 s
  // and done after one more puts the limit above 4 s and at no more than 5 s.
  loop.advance(core::Duration::seconds(4));
  EXPECT_FALSE(report.isDone());
  loop.advance(core::Duration::seconds(1));
  ASSERT_TRUE(report.isDone());
  core::Json r = report.get();
  EXPECT_EQ(r["diagnostics"]["apple_watch"].dump(), R"({"generated_at":"2026-03-14T09:26:53.589",)"
                                                    R"("supported_platform":true,"snapshot_error":{"type":"runtime::TimeoutError"}})");
  // The widgets come second in the list, so their complete section shows that collection went on
  // after the timeout.
  EXPECT_TRUE(r["diagnostics"]["widgets"].contains("privacy"));
}

// A full set of probes with known answers. A test can take a copy and replace a single one, so
// that just that value or failure differs.
OtherDiagnosticsProbes fixedProbes() {
  OtherDiagnosticsProbes p;
  p.platformLocale = [] { return std::string("en_GB"); };
  p.lifecycleState = [] { return std::optional<std::string>("resumed"); };
  p.environment = [] { return std::string("production"); };
  // The message is worded to be recognisable: the expected section has only the type,
  // core::StateError, in its place, so a leaked message would break the comparison.
  p.installSource = []() -> std::optional<std::string> { throw core::StateError("secret message"); };
  p.featureFlags = [] { return core::Json{{"flagA", true}, {"flagB", false}}; };
  // One locale with an underscore and one with a hyphen; the section writes both with a hyphen, so
  // "ar_EG" becomes "ar-EG".
  p.deviceLocales = [] { return std::vector<std::string>{"ar_EG", "en-GB"}; };
  p.lastFetchStatus = [] { return platform::RemoteFetchStatus::noFetchYet; };
  // The epoch itself stands for a fetch that has not happened and is reported as "never".
  p.lastFetchTime = [] { return core::DateTime::fromMillisecondsSinceEpoch(0, true); };
  // One flag from each source, which gives a count of 1 for each. flags_not_from_remote then lists
  // flagB and flagC and leaves out flagA.
  p.flagSources = [] {
    return std::vector<std::pair<std::string, platform::RemoteValueSource>>{
        {"flagA", platform::RemoteValueSource::remote},
        {"flagB", platform::RemoteValueSource::staticValue},
        {"flagC", platform::RemoteValueSource::defaultValue}};
  };
  p.flagOverrides = [] { return core::Json{{"flagB", false}}; };
  return p;
}

// Compared as text to fix the order of the keys. The failing install source costs only its own
// entry, and the neighbouring probes keep their values.
TEST_F(SupportSectionsTest, TheGeneralSectionInItsOrderWithEachProbeContained) {
  // The decision "test" is what makes the engine "v9"; with "control" further down, the engine is
  // null.
  await(prefs->setString("onboardingV9Decision", "test"));
  // The chosen language goes before the device's list, so effective_language is "de" although the
  // device offers Arabic and English.
  await(prefs->setString("selectedLanguageCode", "de"));
  await(prefs->setInt("hijri_offset", -1));
  OtherDiagnosticsAdapter adapter{OtherDiagnosticsService(fixedProbes())};
  core::Json section = await(adapter.collect(context()));
  EXPECT_EQ(section.dump(),
            R"({"generated_at":"2026-03-14T09:26:53.589",)"
            R"("runtime":{"lifecycle_state":"resumed","platform_locale":"en_GB","environment":"production",)"
            R"("install_source":{"error":"core::StateError"},"device_languages":["ar-EG","en-GB"],"effective_language":"de"},)"
            R"("configuration":{"chosen_language_index":0,"selected_language_code":"de","hijri_offset":-1,)"
            R"("manual_location_mode":false,"auto_pilot":false,"background_location_mode":false,)"
            R"("theme_transitions_enabled":null,"fajr_smart_alarm_enabled":false},)"
            R"("onboarding":{"complete":false,"completed_v3":false,"completed_v4":false,"completed_v5":false,)"
            R"("v8_decision":null,"v9_decision":"test","engine":"v9","app_launch_count":0,"premium_tour_armed":false},)"
            R"("feature_flags":{"flagA":true,"flagB":false},)"
            R"("remote_config":{"last_fetch_status":"noFetchYet","last_successful_fetch_time":"never",)"
            R"("flag_source_counts":{"remote":1,"default":1,"static":1},)"
            R"("flags_not_from_remote":{"flagB":"static","flagC":"default"},"local_overrides":{"flagB":false}},)"
            R"("privacy":{"account_identifiers_included":false,"purchase_identifiers_included":false,)"
            R"("precise_location_included":false,"raw_logs_included":false}})");

  // Failing flag sources fill both of their places; a wrong-typed setting fails the section.
  OtherDiagnosticsProbes p = fixedProbes();
  // Counts and exceptions are both worked out from this one probe, so its failure yields the same
  // error object twice instead of two different ones.
  p.flagSources = []() -> std::vector<std::pair<std::string, platform::RemoteValueSource>> {
    throw std::out_of_range("x");
  };
  await(prefs->setString("onboardingV9Decision", "control"));
  section = await(OtherDiagnosticsService(p).buildLog(kSectionsAt, *prefs));
  EXPECT_EQ(section["remote_config"]["flag_source_counts"].dump(), R"({"error":"std::out_of_range"})");
  EXPECT_EQ(section["remote_config"]["flags_not_from_remote"], section["remote_config"]["flag_source_counts"]);
  EXPECT_TRUE(section["onboarding"]["engine"].is_null());
  await(prefs->setString("autoPilot", "on"));
  EXPECT_NE(failureOf(OtherDiagnosticsService(p).buildLog(kSectionsAt, *prefs)), nullptr);
}

// The time may come from a source that counts in seconds, so the size of the number decides how it
// is read. Zero and negative values both mean that no fetch took place.
TEST_F(SupportSectionsTest, FetchTimesInSecondsOrMilliseconds) {
  using S = OtherDiagnosticsService;
  EXPECT_EQ(S::formatFetchTime(core::DateTime::fromMillisecondsSinceEpoch(0, true)), "never");
  EXPECT_EQ(S::formatFetchTime(core::DateTime::fromMillisecondsSinceEpoch(-5, true)), "never");
  // Read as milliseconds, 1,700,000,000 would be a day in January 1970. A number this small is
  // taken as seconds instead, which gives November 2023.
  EXPECT_EQ(S::formatFetchTime(core::DateTime::fromMillisecondsSinceEpoch(1'700'000'000, true)), "2023-11-14T22:13:20.000Z");
  // Already large enough to be milliseconds, so it is kept, with its .123. The input is a local
  // time, but the text is in UTC.
  EXPECT_EQ(S::formatFetchTime(core::DateTime::fromMillisecondsSinceEpoch(1'700'000'000'123, false)),
            "2023-11-14T22:13:20.123Z");
}

// Uses the service without injected probes, so the values must come from the app's process-wide
// state, which is prepared first.
TEST_F(SupportSectionsTest, TheDefaultProbesReadTheAppsOwnState) {
  // Set before the remote services start, so the fetch time and status are in place when they come
  // up.
  remote->setLastFetch(core::DateTime::fromMillisecondsSinceEpoch(1'700'000'000'000, true), platform::RemoteFetchStatus::success);
  await(platform::Vendors::startRemoteServices());
  // An override stored in the preferences under the first flag's own key. It has to show up twice:
  // as that flag's value and as the single entry of local_overrides.
  await(prefs->setBool(FeatureFlagManager::overrideKey(allFeatureFlags().front()), true));
  platform::AppLifecycle::instance().setState(platform::AppLifecycleState::inactive);
  core::Json section = await(OtherDiagnosticsService().buildLog(kSectionsAt, *prefs));
  EXPECT_EQ(section["runtime"]["lifecycle_state"], "inactive");
  EXPECT_EQ(section["runtime"]["environment"], "development");
  EXPECT_TRUE(section["runtime"]["install_source"].is_null());
  EXPECT_EQ(section["remote_config"]["last_fetch_status"], "success");
  EXPECT_EQ(section["remote_config"]["last_successful_fetch_time"], "2023-11-14T22:13:20.000Z");
  EXPECT_EQ(section["feature_flags"].size(), allFeatureFlags().size());
  const std::string first(FeatureFlagManager::featureAsString(allFeatureFlags().front()));
  EXPECT_EQ(section["feature_flags"][first], true);
  EXPECT_EQ(section["remote_config"]["local_overrides"].dump(), (core::Json{{first, true}}.dump()));
  const auto& counts = section["remote_config"]["flag_source_counts"];
  // The three counts add up to the number of flags, so a flag that fell outside these sources
  // would be noticed without fixing how many flags there are.
  EXPECT_EQ(counts["remote"].get<size_t>() + counts["default"].get<size_t>() + counts["static"].get<size_t>(),
            allFeatureFlags().size());
}

TEST_F(SupportSectionsTest, TheFullSetIsNineSectionsInOrderWithTheUnbuiltOnesAsErrors) {
  runtime::ValueNotifier<int64_t> revision(0);
  auto manager = tessarin::testing::makeLondonPrayerTimeManager(revision);

  // Two sets from the same manager, to show that they share nothing: adding a tenth section to the
  // first leaves the second at nine, and the adapters at index 2 are different objects.
  SupportDiagnosticsAdapters first = buildFullSupportDiagnostics(*manager);
  SupportDiagnosticsAdapters second = buildFullSupportDiagnostics(*manager);
  first.push_back(std::make_shared<UnbuiltSectionAdapter>("extra"));
  EXPECT_EQ(second.size(), 9u);
  EXPECT_NE(first[2], second[2]);

  SupportDiagnosticsService service([] { return runtime::Future<std::string>::value(""); },
                                    std::make_shared<DebugEventIntake>(nullptr, [] { return std::string("id"); }),
                                    [] { return kSectionsAt; });
  auto f = service.buildSupportLog(second, *prefs, {"settings", "general"}, {});
  // Six seconds goes beyond the watch section's limit of at most five, so the report is done even
  // if the host stays silent.
  loop.advance(core::Duration::seconds(6));
  ASSERT_TRUE(f.isDone());
  core::Json diagnostics = f.get()["diagnostics"];
  std::vector<std::string> keys;
  // The sections are read back in report order, since their sequence is checked along with their
  // names.
  for (auto it = diagnostics.begin(); it != diagnostics.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"qibla", "prayer_times", "notifications", "apple_watch", "widgets", "tracker",
                                            "fasting", "orvessa", "other"}));
  EXPECT_EQ(diagnostics["qibla"].dump(), R"({"error":"not built"})");

  // The Qibla screen's own section, or the one its owner registers, takes the stand-in's place.
  struct Qibla : SupportDiagnosticsAdapter {
    std::string key() const override { return "qibla"; }
    runtime::Future<core::Json> collect(const SupportDiagnosticsContext&) override { co_return core::Json{{"ok", 1}}; }
  };
  // Registered as a factory, so it affects the sets built from here on. The fixture resets the
  // registry, which keeps the section out of other cases.
  SupportSectionRegistry::setQiblaSection([](bool) { return std::make_shared<Qibla>(); });
  auto withQibla = buildFullSupportDiagnostics(*manager);
  EXPECT_EQ(await(withQibla[0]->collect(context())).dump(), R"({"ok":1})");
  auto given = std::make_shared<Qibla>();
  // A section passed in directly goes before the registered factory. Comparing the pointers shows
  // that the given object itself is used.
  EXPECT_EQ(buildFullSupportDiagnostics(*manager, given)[0], given);
  // Disposed only at the end, because each set built above was given this manager.
  manager->dispose();
}

}  // namespace
}  // namespace tessarin
