/*
 * Checks the data the app hands to its widgets, Live Activities and watch: the exact record text,
 * the order in which shared items are written, and the reload that follows. Items are read back
 * from the app group store, while fake host channels answer or fail the calls that leave the app.
 * Other tests cover the route back, where errors left by the widget are grouped by type, reported
 * to the crash recorder and cleared. Much of the state is process-wide, such as the fault hook,
 * the device zone and the reload counter, so tests reset it or compare against a value taken
 * beforehand.
 */
#include "tessarin/backend/managers/widget_data_manager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <sstream>

#include "core/json.h"
#include "core/time_zone.h"
#include "platform/app_group_items.h"
#include "platform/defaults_file.h"
#include "platform/paths.h"
#include "platform/testing/fake_host.h"
#include "platform/watch_connectivity.h"
#include "platform/widget_center.h"
#include "tessarin/backend/managers/date_time_manager.h"
#include "tessarin/backend/managers/tests/prayer_manager_test_support.h"

namespace tessarin {
namespace {

using core::Json;
using platform::testing::FakeHostChannel;

class WidgetExportTest : public testing::ManagerTest {
 protected:
  void TearDown() override {
    // The hook installed by SuiteWriteOrder points to an object local to a test body, so it is
    // removed before the base class does its own tear-down work.
    platform::DefaultsFile::setFaultHook(nullptr);
    testing::ManagerTest::TearDown();
  }

  Json item(const std::string& key) { return await(platform::AppGroupItemWriter::instance().getItem(key)); }
  // The write is awaited and must report success, so a test never goes on to check an item that
  // was not stored.
  void setItem(const std::string& key, Json v) { EXPECT_TRUE(await(platform::AppGroupItemWriter::instance().setItem(key, std::move(v)))); }

  // Both coordinates are exact in binary floating point, so they print as 52.5 and 13.25 and can
  // be compared inside the record's text.
  PrayerTimeManager& berlin() {
    PrayerTimeManagerSettings s;
    s.latitude = 52.5;
    s.longitude = 13.25;
    s.cityName = "Berlin";
    s.paramInt = 3;
    return make(s);
  }
};

// The keys of the suite in the order their writes landed (each write's file is read just before
// the next one replaces it).
class SuiteWriteOrder {
 public:
  // The hook captures this, so the object has to stay at the same address while it is installed.
  // It must also be created before the writes it is meant to observe.
  explicit SuiteWriteOrder(std::filesystem::path file) : file_(std::move(file)) {
    platform::DefaultsFile::setFaultHook([this](std::string_view stage) {
      if (stage != "write") return;
      // The lock lets the hook run on a different thread from the one that calls order().
      std::lock_guard lock(mutex_);
      snapshots_.push_back(keys());
    });
  }
  std::vector<std::string> order() {
    std::lock_guard lock(mutex_);
    std::vector<std::set<std::string>> all = snapshots_;
    // A snapshot is taken before its own write lands, so the last write shows only in the file as
    // it stands now.
    all.push_back(keys());
    std::vector<std::string> out;
    // Each key is listed where it first appears. The sets {}, {widgetData}, {widgetData, Latitude}
    // give widgetData, then Latitude. Keys already in the first snapshot are not listed, rewriting
    // a key adds nothing, and keys that land in one write come out in alphabetical order.
    for (size_t i = 1; i < all.size(); ++i) {
      for (const auto& k : all[i]) {
        if (!all[i - 1].count(k)) out.push_back(k);
      }
    }
    return out;
  }

 private:
  std::set<std::string> keys() const {
    std::ifstream in(file_);
    // Before the first write there may be no file, which counts as an empty set of keys.
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    std::set<std::string> out;
    // Text that cannot be decoded also counts as having no keys, so no exception leaves the hook
    // in the middle of a write.
    try {
      for (const auto& [k, v] : platform::DefaultsFile::decode(text.str())) out.insert(k);
    } catch (...) {
    }
    return out;
  }
  std::filesystem::path file_;
  std::mutex mutex_;
  std::vector<std::set<std::string>> snapshots_;
};

TEST_F(WidgetExportTest, SaveWidgetsWritesTheRecordTheFourItemsInOrderThenReloadsThroughTheWidgetCentre) {
  // The record carries the device's zone, stored in "timezone" as it is written.
  (void)prefs->setString("timezone", "America/Los_Angeles");
  // The device zone differs from the stored preference on purpose: the record must show Berlin,
  // and the preference must be overwritten with it.
  core::TimeZone::setDevice(core::TimeZone::get("Europe/Berlin"));
  (void)prefs->setInt("prayerPageTheme", 2);
  language = "de";
  auto& m = berlin();
  DateTimeManager dates;
  await(dates.setHijriOffset(1));
  // The tracker functions are replaced with fixed results, so the record's trackerData and
  // prayerStreak do not depend on stored prayers.
  WidgetTrackerSource tracker;
  tracker.prayerValuesForWidget = [](core::DateTime) { return runtime::Future<std::string>::value(R"({"habit,2026,1,1,Fajr":{"status":1,"isMenstruated":false}})"); };
  tracker.currentPrayerStreak = [](core::DateTime) { return runtime::Future<int64_t>::value(4); };
  WidgetDataManager widgets(tracker);
  auto suite = platform::AppGroup::containerPath().value() / "Library" / "Preferences" / "group.com.zandrel.json";
  SuiteWriteOrder writes(suite);
  // The counter is shared by the whole process, so only the difference from this value means
  // anything.
  int64_t reloadsBefore = platform::WidgetCenter::reloadCount();

  await(widgets.saveWidgets({.prayerTimeManager = &m, .dateTimeManager = &dates}));

  // Method 3 (an interval Isha): "ishaAngle" 17.0 whatever the parameters hold; at 52.5° the
  // rule in force is the twilight angle (2).
  std::string expected =
      R"({"schemaVersion":2,"updatedAtEpochSeconds":1767225600.0,"latitude":52.5,"longitude":13.25,)"
      R"("earlierAsr":true,"paramNum":3,"militaryTime":true,"highLatitudeRule":2,"autoAngleSet":true,)"
      R"("fajrAngle":18.5,"ishaAngle":17.0,"autoAdjustmentSet":true,"fajrAdjustment":0,"sunriseAdjustment":0,)"
      R"("dhuhrAdjustment":0,"asrAdjustment":0,"maghribAdjustment":0,"ishaAdjustment":0,)"
      R"("timezone":"Europe/Berlin","automaticLocationOn":false,"prayerPageTheme":2,)"
      R"("featureToggles":"{\"mirvex_iterative_hour_angle\":false}","cityName":"Berlin",)"
      R"("trackerData":"{\"habit,2026,1,1,Fajr\":{\"status\":1,\"isMenstruated\":false}}",)"
      R"("hijriOffset":1,"prayerStreak":4,"appLanguageCode":"de"})";
  // The item is one JSON string, not an object, so key order and number formatting such as 17.0
  // must match exactly. For the same reason trackerData and featureToggles appear with escaped
  // quotes: they are JSON text inside JSON text.
  EXPECT_EQ(item("widgetData"), Json(expected));
  EXPECT_EQ(item("Latitude"), Json(52.5));
  EXPECT_EQ(item("Longitude"), Json(13.25));
  EXPECT_EQ(item("LocationStored"), Json(true));
  // This is the same instant, in seconds, as updatedAtEpochSeconds in the record.
  EXPECT_EQ(item("LastLocationRefreshDate"), Json(1767225600.0));
  EXPECT_EQ(prefs->getString("timezone"), "Europe/Berlin");
  // The record is written first and the four location items follow, so each write adds exactly one
  // new key to the file.
  EXPECT_EQ(writes.order(), (std::vector<std::string>{"widgetData", "Latitude", "Longitude", "LocationStored",
                                                      "LastLocationRefreshDate"}));
  // No host reload method: the widget centre reloads every timeline.
  EXPECT_EQ(platform::WidgetCenter::reloadCount(), reloadsBefore + 1);
}

TEST_F(WidgetExportTest, TheRecordsDefaultsAndTheManagersOwnExportShareTheBuilder) {
  language.reset();
  auto& m = berlin();
  PrayerTimeManager::setMilitaryTimeDebugOverride(false);
  Json a = Json::parse(m.widgetRecord({}).dump());
  // The override is static. It has to be lifted here so that the export below shows the real
  // setting, true, and later tests are not affected.
  PrayerTimeManager::setMilitaryTimeDebugOverride(std::nullopt);
  EXPECT_EQ(a["timezone"], "America/Los_Angeles");  // no "timezone" preference yet
  EXPECT_EQ(a["militaryTime"], false);              // the debug override wins
  EXPECT_FALSE(a.contains("appLanguageCode"));      // the user never chose one
  EXPECT_EQ(a["trackerData"], "{}");
  EXPECT_EQ(a["prayerStreak"], 0);

  await(m.refreshWidget());
  // The stored item is a string holding JSON, so it is unwrapped and parsed before single fields
  // can be read.
  Json written = Json::parse(item("widgetData").get<std::string>());
  EXPECT_EQ(written["militaryTime"], true);
  EXPECT_EQ(written["timezone"], core::TimeZone::device().name());  // the export stores the zone in force
  EXPECT_EQ(prefs->getString("timezone"), core::TimeZone::device().name());
}

// The app's hooks tell the record the language the user chose: none when they never chose one
// or chose to follow the device again, the choice's code otherwise.
TEST_F(WidgetExportTest, TheAppsHooksTellTheRecordTheChosenLanguage) {
  // An empty expected value means the key must be absent, not null. The cases also show that a
  // code is lowered and loses its region, AR_sa becoming ar, and that an unsupported code counts
  // as no choice.
  struct Case {
    const char* name;
    std::optional<std::string> code;
    bool migrated;
    std::optional<std::string> expected;
  } cases[] = {
      {"never chose", std::nullopt, false, std::nullopt},
      {"chose Arabic", "ar", true, "ar"},
      {"chose with a region", "AR_sa", true, "ar"},
      {"follows the device again", std::nullopt, true, std::nullopt},
      {"a code the app has not", "pt", true, std::nullopt},
  };
  PrayerTimeManagerDependencies d = deps();
  // The hooks are put into the dependencies before the manager is built from them.
  WidgetDataManager::installManagerHooks(d);
  PrayerTimeManagerSettings s;
  s.latitude = 52.5;
  s.longitude = 13.25;
  manager = std::make_unique<PrayerTimeManager>(s, d);
  // One manager serves all the cases, so the language has to be read again for each record; a
  // value kept from construction would fail from the second case on.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.code) {
      (void)prefs->setString("selectedLanguageCode", *c.code);
    } else {
      (void)prefs->remove("selectedLanguageCode");
    }
    (void)prefs->setBool("selectedLanguageCodeMigrated", c.migrated);
    Json record = Json::parse(manager->widgetRecord({}).dump());
    if (c.expected) {
      // The null default makes a missing key fail the comparison with a readable message.
      EXPECT_EQ(record.value("appLanguageCode", Json()), Json(*c.expected));
    } else {
      EXPECT_FALSE(record.contains("appLanguageCode"));
    }
  }
}

TEST_F(WidgetExportTest, TheHostsReloadIsUsedWhenItAnswersAndTheWidgetCentreWhenItFails) {
  FakeHostChannel host(WidgetDataManager::kReloadChannel);
  host.answer("requestWidgetReload", nullptr);
  int64_t before = platform::WidgetCenter::reloadCount();
  await(WidgetDataManager::requestWidgetReload());
  EXPECT_EQ(host.methods(), std::vector<std::string>{"requestWidgetReload"});
  // An answer from the host is enough, and the widget centre is not asked as well. After the
  // failure below it is asked once.
  EXPECT_EQ(platform::WidgetCenter::reloadCount(), before);
  host.fail("requestWidgetReload", "busy");
  await(WidgetDataManager::requestWidgetReload());
  EXPECT_EQ(platform::WidgetCenter::reloadCount(), before + 1);
}

TEST_F(WidgetExportTest, ErrorsAreGroupedRateLimitedPerTypeReportedAndCleared) {
  int64_t now = core::DateTime::now().millisecondsSinceEpoch();
  (void)prefs->setInt("widgetKitErrorLastReported.empty_timeline", now - 23 * 3'600'000);
  // The list is stored here as JSON text. Three entries are of type empty_timeline, last reported
  // 23 hours ago and so still held back; only "boom", of type unknown, is sent.
  setItem("widgetErrors", Json(Json::array({"Timeline is empty (1)", "Timeline is empty (2)", "boom", "Timeline is empty (3)"}).dump()));
  await(WidgetDataManager::reportAndClearWidgetKitErrors());
  ASSERT_EQ(crash->events().size(), 1u);
  const auto& e = crash->events()[0];
  EXPECT_EQ(e.event.message, "WidgetKit error: unknown");
  EXPECT_EQ(e.event.level, platform::CrashLevel::warning);
  EXPECT_EQ(e.scope.fingerprint, (std::vector<std::string>{"widgetkit_error", "unknown"}));
  EXPECT_EQ(e.scope.tags, (std::map<std::string, std::string>{{"widgetkit_error", "true"}, {"widgetkit_error_type", "unknown"}}));
  EXPECT_EQ(*e.scope.contexts.at("widgetkit_error"), (Json{{"count", 1}, {"samples", {"boom"}}}));
  // The time of the report is stored per type. The type held back keeps its old time, so its
  // waiting period is not extended by new errors.
  EXPECT_EQ(prefs->getInt("widgetKitErrorLastReported.unknown"), now);
  EXPECT_EQ(prefs->getInt("widgetKitErrorLastReported.empty_timeline"), now - 23 * 3'600'000);
  // The whole list is emptied, including the three entries that were held back, so those are not
  // sent later.
  EXPECT_EQ(item("widgetErrors"), Json("[]"));
}

TEST_F(WidgetExportTest, FiveEntriesOfOneTypeSendTheNewestThreeNewestFirst) {
  // Here the item is a JSON array, not text, and is accepted just the same. New entries are at the
  // end, so the samples run from 5 down to 3 while the count still covers all five.
  setItem("widgetErrors", Json::array({"Invalid Host data 1", "Invalid Host data 2", "Invalid Host data 3",
                                       "Invalid Host data 4", "Invalid Host data 5"}));
  await(WidgetDataManager::reportAndClearWidgetKitErrors());
  ASSERT_EQ(crash->events().size(), 1u);
  EXPECT_EQ(crash->events()[0].event.message, "WidgetKit error: invalid_host_data");
  EXPECT_EQ(*crash->events()[0].scope.contexts.at("widgetkit_error"),
            (Json{{"count", 5}, {"samples", {"Invalid Host data 5", "Invalid Host data 4", "Invalid Host data 3"}}}));
}

TEST_F(WidgetExportTest, TheListsShapes) {
  // One JSON string is one entry.
  setItem("widgetErrors", Json(Json("Task cancelled by the system").dump()));
  await(WidgetDataManager::reportAndClearWidgetKitErrors());
  ASSERT_EQ(crash->events().size(), 1u);
  EXPECT_EQ(crash->events()[0].event.message, "WidgetKit error: task_cancelled");
  // An empty list, or text that is not JSON: nothing reported, the item untouched.
  for (Json stored : {Json::array(), Json("not json"), Json(Json::object().dump())}) {
    setItem("widgetErrors", stored);
    await(WidgetDataManager::reportAndClearWidgetKitErrors());
    EXPECT_EQ(item("widgetErrors"), stored);
  }
  // The one event is from the single string above; none of the three stored shapes added another.
  EXPECT_EQ(crash->events().size(), 1u);
}

TEST_F(WidgetExportTest, TheTypesAreTestedInOrder) {
  struct Case {
    const char* entry;
    const char* type;
  } cases[] = {
      {"Invalid Host data: Timeline is empty", "invalid_host_data"},
      {"x Invalid PrayerTimeManager", "invalid_prayer_time_manager"},
      {"Invalid prayer times at 3", "invalid_prayer_times"},
      {"Timeline is empty", "empty_timeline"},
      {"Task cancelled", "task_cancelled"},
      {"timeline is empty", "unknown"},
  };
  // The first entry holds two known phrases and takes the type that is tested first. A phrase may
  // have text before or after it, but its case must match, so "timeline is empty" is unknown.
  for (const auto& c : cases) EXPECT_EQ(widgetKitErrorType(c.entry), c.type) << c.entry;
}

TEST_F(WidgetExportTest, TheDeveloperRecordsAreWrittenAsTheyStand) {
  await(WidgetDataManager::debugSetWrongTypes());
  // Fields have deliberately wrong types, such as a string for latitude and a number for
  // militaryTime. The text is compared whole, so the wrong types must reach the widget unchanged.
  EXPECT_EQ(item("widgetData"),
            Json(R"({"latitude":"not_a_number","longitude":"also_wrong","earlierAsr":"yes","paramNum":"zero",)"
                 R"("militaryTime":1,"highLatitudeRule":null,"autoAngleSet":[],"fajrAngle":{},"ishaAngle":true,)"
                 R"("autoAdjustmentSet":true,"fajrAdjustment":0,"sunriseAdjustment":0,"dhuhrAdjustment":0,)"
                 R"("asrAdjustment":0,"maghribAdjustment":0,"ishaAdjustment":0,"prayerPageTheme":0,)"
                 R"("featureToggles":"{}","cityName":"","trackerData":"{}","hijriOffset":0,"schemaVersion":2})"));
  await(WidgetDataManager::debugSetPolarCoordinates());
  EXPECT_EQ(item("widgetData"),
            Json(R"({"latitude":89.9,"longitude":0.0,"earlierAsr":true,"paramNum":0,"militaryTime":false,)"
                 R"("highLatitudeRule":0,"autoAngleSet":true,"fajrAngle":18.0,"ishaAngle":17.0,)"
                 R"("autoAdjustmentSet":true,"fajrAdjustment":0,"sunriseAdjustment":0,"dhuhrAdjustment":0,)"
                 R"("asrAdjustment":0,"maghribAdjustment":0,"ishaAdjustment":0,"prayerPageTheme":0,)"
                 R"("featureToggles":"{}","cityName":"North Pole","trackerData":"{}","hijriOffset":0,"schemaVersion":2})"));
  await(WidgetDataManager::debugSetInvalidCoordinates());
  Json invalid = Json::parse(item("widgetData").get<std::string>());
  EXPECT_EQ(invalid["latitude"], 0.0);
  EXPECT_EQ(invalid["cityName"], "");
  await(WidgetDataManager::debugSetCorruptedData());
  // This text cannot be parsed, so it is compared as it was stored.
  EXPECT_EQ(item("widgetData"), Json("{invalid json here..."));
  await(WidgetDataManager::debugClearWidgetData());
  EXPECT_EQ(item("widgetData"), Json(""));
  EXPECT_TRUE(logged(LogLevel::debug, "DEBUG: Cleared widget data - widget should show noDataView"));
  // None of the debug calls in this test writes a location item, so Latitude still reads null.
  EXPECT_TRUE(item("Latitude").is_null());  // the location items are left alone
}

TEST_F(WidgetExportTest, OnboardingStateAndRerender) {
  await(WidgetDataManager::syncOnboardingState(true));
  // The flag is stored as the text "true" or "false", not as a JSON boolean, and a reader has to
  // compare it as text.
  EXPECT_EQ(item("onboardingComplete"), Json("true"));
  await(WidgetDataManager::syncOnboardingState(false));
  EXPECT_EQ(item("onboardingComplete"), Json("false"));
  // This has to come before the fake host exists, since a missing host logs no warning while a
  // failing one does. The warning carries the error's message, "no activities", and not its code,
  // "gone".
  await(WidgetDataManager::rerenderLiveActivities());  // no host: silent
  EXPECT_FALSE(loggedContaining(LogLevel::warning, "re-render"));
  FakeHostChannel host(WidgetDataManager::kLiveActivityChannel);
  host.fail("rerenderActivities", "gone", "no activities");
  await(WidgetDataManager::rerenderLiveActivities());
  EXPECT_TRUE(logged(LogLevel::warning, "Live Activity re-render failed: no activities"));
}

TEST_F(WidgetExportTest, TheWatch) {
  FakeHostChannel watch(WidgetDataManager::kWatchChannel);
  watch.answer("sendUpdateToWatch", nullptr);
  // Without a view context the watch is still told, with the record as it stands.
  await(WidgetDataManager::sendDataToWatch(nullptr));
  EXPECT_EQ(watch.methods(), std::vector<std::string>{"sendUpdateToWatch"});
  watch.fail("sendUpdateToWatch", "unreachable");
  await(WidgetDataManager::sendDataToWatch(nullptr));
  // The failure is logged and the call still completes normally; otherwise await would have
  // rethrown it.
  EXPECT_TRUE(loggedContaining(LogLevel::error, "Error sending data to watch"));

  ProductionWatchConnectivityChecker checker;
  EXPECT_FALSE(await(checker.isPaired()));  // unknown counts as false
  platform::WatchState::setPaired(true);
  EXPECT_TRUE(await(checker.isPaired()));
  watch.answer("isWatchAppInstalled", false);
  // The optional keeps a definite no apart from no answer, whereas isPaired folds both into false.
  EXPECT_EQ(await(checker.isWatchAppInstalled()), std::optional<bool>(false));
  // Slower than 3 seconds: unknown, not false.
  runtime::Completer<core::Json> slow;
  // The handler returns a future that stays open, so only the time limit can end the call.
  watch.handle("isWatchAppInstalled", [&](const platform::MethodCall&) { return slow.future(); });
  auto f = checker.isWatchAppInstalled();
  loop.advance(core::Duration::seconds(3));
  ASSERT_TRUE(f.isDone());
  EXPECT_EQ(f.get(), std::nullopt);
  // The late answer is delivered and drained while slow and the fake channel are still in scope,
  // after the caller already has its result.
  slow.complete(true);
  loop.runUntilIdle();
}

}  // namespace
}  // namespace tessarin
