/*
 * Follows stored text through to a schedule: JSON is decoded into a HostData record, a session or
 * a shared manager reads that record from the defaults suite, and a prayer time manager is built
 * from it. Failures are checked by the empty result and by what is printed on stdout, so those
 * calls run inside a capture. The WatchTest cases work on one suite, and the order of writes and
 * reads within a case is part of what it checks. Render diagnostics and the enums' raw strings are
 * covered last.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "ios/ZandrelWatchWidget/complication_render.h"
#include "ios/ZandrelWatchWidget/tests/watch_test_support.h"

namespace ios::watch {
namespace {

using test::WatchTest;

// gtest keeps a single stdout capturer at a time, so `run` must not call this function or start a
// capture of its own.
std::string printed(const std::function<void()>& run) {
  ::testing::internal::CaptureStdout();
  run();
  std::fflush(stdout);
  return ::testing::internal::GetCapturedStdout();
}

// Zero for both coordinates is refused silently, while a zero latitude beside longitude 12.5 is a
// valid place. The three malformed inputs are refused with a message.
TEST(WatchSession, DecodingRefusesNoWhereAndPrintsWhyItFailed) {
  struct Case {
    const char* text;
    bool accepted;
    const char* line;  // the start of what is printed
  } cases[] = {
      {R"({"latitude": 0, "longitude": 0, "paramNum": 4})", false, ""},
      {R"({"latitude": 0, "longitude": 12.5})", true, ""},
      {"", false, "😨 Failed to decode HostData: dataCorrupted at root: The given data was not valid JSON."},
      {"[1]", false, "😨 Failed to decode HostData: typeMismatch"},
      {"\xff{}", false, "😨 Failed to convert HostData string to data\n"},
  };
  for (const auto& c : cases) {
    std::optional<HostData> record;
    const auto out = printed([&] { record = decodeHostData(c.text); });
    EXPECT_EQ(record.has_value(), c.accepted) << c.text;
    EXPECT_TRUE(out.starts_with(c.line)) << out;
    // Every string starts with an empty prefix, so the check above proves nothing for these cases;
    // the exact comparison shows that decoding stayed silent.
    if (!*c.line) EXPECT_EQ(out, "") << c.text;
  }
  // Keys the lenient reading supplies are taken with their defaults.
  EXPECT_EQ(decodeHostData(R"({"latitude": 0, "longitude": 12.5})")->paramNum, 0);
}

TEST_F(WatchTest, ASessionReadsTheSuiteOnceWhenItIsMade) {
  EXPECT_FALSE(readSessionHostData());
  writeWatchRecord(test::kMakkahRecord);
  UserSession session(std::make_shared<UserDefaultsUserSessionRepository>(kWatchSuiteName));
  ASSERT_TRUE(session.hostData());
  EXPECT_EQ(session.hostData()->cityName, "Makkah");
  // The session holds what it read when it was made, so this write leaves it at Makkah, while a
  // fresh readSessionHostData sees Later.
  writeWatchRecord(R"({"latitude": 1, "longitude": 2, "cityName": "Later"})");
  EXPECT_EQ(session.hostData()->cityName, "Makkah");
  EXPECT_EQ(readSessionHostData()->cityName, "Later");
}

TEST_F(WatchTest, ASuiteThatCannotBeOpenedGivesNoRecordAndSaysSo) {
  std::shared_ptr<UserDefaultsUserSessionRepository> repository;
  const auto out = printed([&] { repository = std::make_shared<UserDefaultsUserSessionRepository>("no suite!"); });
  EXPECT_EQ(out, "Failed to initialize UserDefaults with suite name: no suite!\n");
  // The repository object exists even though its suite did not open, and a session made from it is
  // simply empty.
  EXPECT_FALSE(UserSession(repository).hostData());
}

TEST_F(WatchTest, TheWatchScheduleTakesStoredCoordinatesUnlessBothAreZero) {
  const auto record = *decodeHostData(R"({"latitude": 21.42, "longitude": 39.83, "earlierAsr": false})");
  struct Case {
    // The cases share one suite and run in order: nullopt must come first, as nothing clears the
    // coordinates a later case stores. A stored 0, 0 falls back to the record's 21.42, 39.83,
    // while 51.5, 0 replaces both values.
    std::optional<std::pair<double, double>> stored;
    double latitude, longitude;
  } cases[] = {{std::nullopt, 21.42, 39.83}, {{{0, 0}}, 21.42, 39.83}, {{{51.5, 0}}, 51.5, 0}};
  for (const auto& c : cases) {
    if (c.stored) {
      suite().set("Latitude", c.stored->first);
      suite().set("Longitude", c.stored->second);
    }
    const auto m = makeWatchPrayerTimeManager(record);
    EXPECT_EQ(m.latitude(), c.latitude);
    EXPECT_EQ(m.longitude(), c.longitude);
    EXPECT_EQ(m.madhab(), mirvex::ext::Madhab::hanafi);
  }
  // The suite still holds 51.5 and 0 from the last case, so only the madhab is compared here.
  EXPECT_EQ(makeWatchPrayerTimeManager(*decodeHostData(test::kMakkahRecord)).madhab(), mirvex::ext::Madhab::shafi);
}

TEST_F(WatchTest, TheSharedScheduleKeepsItsLastRecordThroughARunWithout) {
  refreshSharedPrayerTimeManager();
  EXPECT_FALSE(sharedPrayerTimeManager());
  writeWatchRecord(test::kMakkahRecord);
  refreshSharedPrayerTimeManager();
  const auto first = sharedPrayerTimeManager();
  ASSERT_TRUE(first);
  suite().remove(kSharedDefaultsKey);
  refreshSharedPrayerTimeManager();
  EXPECT_EQ(sharedPrayerTimeManager(), first);
}

TEST_F(WatchTest, ARenderRecordIsFourEntriesUnderItsPhaseAndKind) {
  const auto at = core::DateTime::fromMicrosecondsSinceEpoch(1781000000123456);
  writeComplicationRenderRecord({"NextPrayerTimeWidget", ComplicationRenderPhase::timeline, at, "accessoryCircular",
                                 ComplicationRenderState::content, 4, false},
                                &suite());
  const auto stored = suite().getDictionary("watchDiagnostics.render.timeline.NextPrayerTimeWidget");
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->size(), 4u);
  EXPECT_EQ(stored->at("at").kind(), platform::DefaultsValue::Kind::real);
  // The time is stored as seconds with the microseconds as its fraction: 1781000000123456 becomes
  // 1781000000.123456.
  EXPECT_DOUBLE_EQ(*stored->at("at").asReal(), 1781000000.123456);
  EXPECT_EQ(*stored->at("family").asString(), "accessoryCircular");
  EXPECT_EQ(*stored->at("state").asString(), "content");
  EXPECT_EQ(stored->at("entry_count").asInt(), 4);

  // A preview writes nothing; a second family of the same kind replaces the first.
  const auto keys = suite().keys().size();
  writeComplicationRenderRecord({"ZandrelWaveWatchWidget", ComplicationRenderPhase::snapshot, at, "accessoryCircular",
                                 ComplicationRenderState::content, 1, true},
                                &suite());
  EXPECT_EQ(suite().keys().size(), keys);
  for (const char* family : {"accessoryRectangular", "accessoryCircular"}) {
    writeComplicationRenderRecord({"ZandrelWaveWatchWidget", ComplicationRenderPhase::timeline, at, family,
                                   ComplicationRenderState::noPhoneData, 1, false},
                                  &suite());
  }
  EXPECT_EQ(*suite().getDictionary("watchDiagnostics.render.timeline.ZandrelWaveWatchWidget")->at("family").asString(),
            "accessoryCircular");
  // Both families write to the same key, so two writes add one key.
  EXPECT_EQ(suite().keys().size(), keys + 1);
}

// Matching is case-sensitive: the lowercase widget name and the capitalised phase give no value.
TEST(ComplicationKinds, RawValuesAreExact) {
  EXPECT_EQ(complicationKindFromRawValue("Prayer_Tracker_Grid_Widget"), ComplicationKind::prayerTrackerGrid);
  EXPECT_FALSE(complicationKindFromRawValue("prayer_tracker_grid_widget"));
  EXPECT_EQ(complicationRenderStateFromRawValue("no_phone_data"), ComplicationRenderState::noPhoneData);
  EXPECT_FALSE(complicationRenderPhaseFromRawValue("Timeline"));
}

}  // namespace
}  // namespace ios::watch
