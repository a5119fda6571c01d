#include "ios/ZandrelDeviceActivityMonitor/device_activity_monitor.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "ios/ZandrelDeviceActivityMonitor/tests/extension_test_support.h"

namespace ios {
namespace {

using orvessa::BypassKind;
using orvessa::OrvessaBypassStore;
using orvessa::OrvessaKeys;

class MonitorTest : public test::ExtensionTest {
 protected:
  void SetUp() override {
    ExtensionTest::SetUp();
    setDeviceZone("Europe/Istanbul");
    at(core::DateTime::local(2025, 3, 7, 13, 0));
    setFlag(OrvessaKeys::isFeatureEnabled, true);
    setSelection({{"mail", "chat"}, {"games"}, {"news.example"}});
  }
  static std::vector<uint8_t> tokenData(const std::string& t) {
    auto s = platform::encodeToken(t);
    return {s.begin(), s.end()};
  }
  void record(const std::string& trackerData) {
    writeRecord(core::Json{{"latitude", 41.0}, {"trackerData", trackerData}}.dump());
  }
  DeviceActivityMonitorExtension monitor;
};

TEST_F(MonitorTest, DisplayNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"com.zandrel.prayer.asr_day3", "Asr"},
      {"com.zandrel.prayer.fajr_day1_day2", "Prayer"},
      {"com.zandrel.prayer.isha_day7", "Isha"},
      {"com.zandrel.prayer.maghrib", "Maghrib"},
      {"com.zandrel.prayer.Dhuhr", "Prayer"},
      {"com.example.other", "Prayer"},
  };
  for (const auto& [name, display] : cases) EXPECT_EQ(DeviceActivityMonitorExtension::prayerDisplayName(name), display);
}

TEST_F(MonitorTest, AWindowStartShieldsTheSelection) {
  monitor.intervalDidStart("com.zandrel.prayer.dhuhr_day20250307");
  EXPECT_EQ(shield().applications, (std::set<std::string>{"chat", "mail"}));
  EXPECT_EQ(shield().applicationCategories, platform::ShieldCategoryPolicy::specific({"games"}));
  EXPECT_EQ(shield().webDomains, std::set<std::string>{"news.example"});
  EXPECT_EQ(flag(OrvessaKeys::isBlocking), true);
  EXPECT_EQ(text(OrvessaKeys::currentPrayerKey), "Dhuhr");
  EXPECT_EQ(monitorLog(), (std::vector<std::string>{"Prayer time started: Dhuhr",
                                                    "Loaded selection from shared defaults: 2 apps",
                                                    "Started blocking 2 apps, 1 categories"}));
}

TEST_F(MonitorTest, FeatureOffBlocksNothingButTheEndStillClears) {
  setFlag(OrvessaKeys::isFeatureEnabled, false);
  platform::ManagedSettingsStore().setApplications(std::set<std::string>{"mail"});
  monitor.intervalDidStart("com.zandrel.prayer.fajr");
  EXPECT_EQ(monitorLog(), std::vector<std::string>{"Feature is disabled, not starting block for com.zandrel.prayer.fajr"});
  EXPECT_FALSE(text(OrvessaKeys::currentPrayerKey));
  monitor.intervalDidEnd("com.zandrel.prayer.fajr");
  EXPECT_EQ(shield(), platform::Shield{});
  EXPECT_EQ(flag(OrvessaKeys::isBlocking), false);
}

TEST_F(MonitorTest, ALoggedPrayerIsNotShielded) {
  appSuite().set("prayer_status_Maghrib_2025_3_7", platform::DefaultsValue(int64_t(3)));
  monitor.intervalDidStart("com.zandrel.prayer.maghrib");
  EXPECT_EQ(shield(), platform::Shield{});
  EXPECT_FALSE(text(OrvessaKeys::currentPrayerKey));
  EXPECT_EQ(monitorLog(), (std::vector<std::string>{"Prayer time started: Maghrib",
                                                    "Prayer Maghrib completed (synced status: 3)",
                                                    "Stopped blocking - prayer Maghrib already completed"}));
}

TEST_F(MonitorTest, IshaAfterMidnightChecksTheDayBefore) {
  at(core::DateTime::local(2025, 3, 8, 0, 30));
  appSuite().set("prayer_status_Isha_2025_3_8", platform::DefaultsValue(int64_t(1)));  // the wrong day
  EXPECT_FALSE(monitor.isPrayerCompleted("Isha"));
  appSuite().set("prayer_status_Isha_2025_3_7", platform::DefaultsValue(int64_t(1)));
  EXPECT_TRUE(monitor.isPrayerCompleted("Isha"));
  // At 20:00 the same day counts.
  at(core::DateTime::local(2025, 3, 8, 20, 0));
  EXPECT_TRUE(monitor.isPrayerCompleted("Isha"));
}

TEST_F(MonitorTest, TheRecordsTrackerDataIsTheSecondCheck) {
  appSuite().set("prayer_status_Asr_2025_3_7", platform::DefaultsValue(int64_t(0)));
  record(R"({"habit,2025,3,7,Asr":{"status":1,"isMenstruated":false},"habit,2025,3,7,Fajr":{"status":0}})");
  EXPECT_TRUE(monitor.isPrayerCompleted("Asr"));
  EXPECT_FALSE(monitor.isPrayerCompleted("Fajr"));
  record(R"({"habit,2025,3,7,Asr":{"status":"1"}})");
  EXPECT_FALSE(monitor.isPrayerCompleted("Asr"));
  writeRecord(R"({"trackerData": 5})");
  EXPECT_FALSE(monitor.isPrayerCompleted("Asr"));
  EXPECT_EQ(monitorLog(), (std::vector<std::string>{"Prayer Asr has status 1 - completed (widget data)",
                                                    "Failed to decode tracker data", "Failed to decode HostData"}));
}

TEST_F(MonitorTest, AnEmptySelectionStillMarksBlocking) {
  setSelection({});
  platform::ManagedSettingsStore().setApplications(std::set<std::string>{"old"});
  monitor.intervalDidStart("com.zandrel.prayer.asr");
  EXPECT_EQ(shield(), platform::Shield{});
  EXPECT_EQ(flag(OrvessaKeys::isBlocking), true);
  EXPECT_EQ(monitorLog().back(), "Started blocking 0 apps, 0 categories");
}

TEST_F(MonitorTest, NoSelectionLeavesTheShieldAlone) {
  appSuite().set(std::string(OrvessaKeys::selectedAppsData), platform::DefaultsValue(platform::DefaultsValue::Data{'x'}));
  monitor.intervalDidStart("com.zandrel.prayer.asr");
  EXPECT_FALSE(flag(OrvessaKeys::isBlocking));
  auto log = monitorLog();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[1].rfind("Failed to decode selection from shared defaults: ", 0), 0u);
  EXPECT_EQ(log[2], "No apps selected, cannot start blocking");
}

// A window's end lifts only its own shield: Dhuhr's end after Asr's start keeps Asr's.
TEST_F(MonitorTest, AWindowEndLeavesALaterWindowsShield) {
  monitor.intervalDidStart("com.zandrel.prayer.asr");
  monitor.intervalDidEnd("com.zandrel.prayer.dhuhr");
  EXPECT_EQ(shield().applications, (std::set<std::string>{"chat", "mail"}));
  EXPECT_EQ(text(OrvessaKeys::currentPrayerKey), "Asr");
  EXPECT_EQ(flag(OrvessaKeys::isBlocking), true);
  monitor.intervalDidEnd("com.zandrel.prayer.asr_day5");
  EXPECT_EQ(shield(), platform::Shield{});
  EXPECT_FALSE(text(OrvessaKeys::currentPrayerKey));
  EXPECT_EQ(flag(OrvessaKeys::isBlocking), false);
}

TEST_F(MonitorTest, BypassEnds) {
  platform::DeviceActivityCenter center;
  const auto name = [](const char* id) { return OrvessaKeys::bypassEndActivityName(id); };
  OrvessaBypassStore::Map map{{"A", {"A", BypassKind::application, tokenData("mail"), 1e12}},
                              {"C", {"C", BypassKind::category, tokenData("games"), 1e12}},
                              {"W", {"W", BypassKind::webDomain, tokenData("news.example"), 1e12}}};
  OrvessaBypassStore::save(map, &appSuite());
  for (const char* id : {"A", "C", "W"}) center.startMonitoring(name(id), {{1, 0, 0}, {1, 15, 0}, false, std::nullopt});

  // The start of a bypass window does nothing.
  monitor.intervalDidStart(name("A"));
  EXPECT_TRUE(monitorLog().empty());

  // Blocking: put back. A category policy of none becomes specific with just that category.
  setFlag(OrvessaKeys::isBlocking, true);
  monitor.intervalDidEnd(name("A"));
  monitor.intervalDidEnd(name("C"));
  EXPECT_EQ(shield().applications, std::set<std::string>{"mail"});
  EXPECT_EQ(shield().applicationCategories, platform::ShieldCategoryPolicy::specific({"games"}));
  // Not blocking: skipped, removed all the same.
  setFlag(OrvessaKeys::isBlocking, false);
  monitor.intervalWillEndWarning(name("W"));
  EXPECT_FALSE(shield().webDomains);
  EXPECT_TRUE(OrvessaBypassStore::load(&appSuite()).empty());
  EXPECT_TRUE(center.activities().empty());
  monitor.intervalDidEnd(name("X"));
  EXPECT_EQ(monitorLog(), (std::vector<std::string>{
                              "Bypass expired for id: A", "Re-shielded application for bypass A",
                              "Bypass expired for id: C", "Re-shielded category for bypass C",
                              "Bypass warning reached for activity: " + name("W"), "Bypass expired for id: W",
                              "Skipping re-shield for bypass W because blocking is inactive",
                              "Bypass expired for id: X", "No bypass profile found for id: X"}));
}

TEST_F(MonitorTest, AWindowStartCleansUpExpiredBypasses) {
  const double now = double(clock.us) / 1e6;
  OrvessaBypassStore::Map map{{"old1", {"old1", BypassKind::application, tokenData("mail"), now - 60}},
                              {"old2", {"old2", BypassKind::webDomain, tokenData("news.example"), now}},
                              {"live", {"live", BypassKind::application, tokenData("chat"), now + 60}}};
  OrvessaBypassStore::save(map, &appSuite());
  monitor.intervalDidStart("com.zandrel.prayer.asr");
  auto left = OrvessaBypassStore::load(&appSuite());
  EXPECT_EQ(left.size(), 1u);
  EXPECT_TRUE(left.count("live"));
  auto log = monitorLog();
  EXPECT_EQ(std::vector<std::string>(log.begin() + 1, log.begin() + 4),
            (std::vector<std::string>{"Fallback: re-shielding expired bypass old1",
                                      "Fallback: re-shielding expired bypass old2",
                                      "Fallback: cleaned up 2 expired bypass(es)"}));
}

TEST_F(MonitorTest, TheLogIsCappedInCharacters) {
  const auto key = std::string(OrvessaKeys::deviceActivityMonitorLog);
  // An entry is "\n[2025-03-07T10:00:00Z] " (24 characters) and the message.
  const std::string entry = "\n[2025-03-07T10:00:00Z] x";
  for (size_t before : {size_t(10000 - 25), size_t(10000 - 24)}) {
    appSuite().set(key, platform::DefaultsValue(std::string(before, 'a')));
    monitor.appendMonitorLog("x");
    const auto log = *appSuite().getString(key);
    if (before + 25 == 10000) {
      EXPECT_EQ(log.size(), 10000u);
    } else {
      EXPECT_EQ(log.size(), 5000u);
      EXPECT_EQ(log.substr(log.size() - entry.size()), entry);
    }
  }
  // Characters, not bytes: "é" is one.
  appSuite().set(key, platform::DefaultsValue(std::string()));
  std::string accents;
  for (int i = 0; i < 9975; ++i) accents += "\u00e9";
  appSuite().set(key, platform::DefaultsValue(accents));
  monitor.appendMonitorLog("x");
  EXPECT_EQ(appSuite().getString(key)->size(), 9975u * 2 + 25);
}

}  // namespace
}  // namespace ios
