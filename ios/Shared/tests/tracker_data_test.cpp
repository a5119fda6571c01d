/*
 * Checks how tracker JSON becomes a map of prayer statuses, and how widget entries are matched to
 * prayer times. The decoding tests put a TrackerLog in place first, then look at both the returned
 * map and the error lines it caught, since a rejected text shows itself as an empty map plus one
 * line. The entry test needs no log and changes one entry step by step, so its checks depend on
 * their order.
 */
#include "ios/Shared/tracker_data.h"

#include <gtest/gtest.h>

#include <mutex>

#include "core/json.h"
#include "platform/log.h"

namespace ios {
namespace {

class TrackerLog {
 public:
  // The sink captures this, so the object has to stay where it is while installed; the mutex
  // member already rules out copying. Messages from other sources or at other levels are dropped.
  TrackerLog() {
    previous_ =
        platform::setLogSink([this](platform::LogLevel level, std::string_view source, std::string_view m) {
          std::lock_guard lock(mutex_);
          if (source == "com.zandrel.widget/PrayerTracker" && level == platform::LogLevel::error)
            lines_.emplace_back(m);
        });
  }
  // Restoring the earlier sink in the destructor body takes the lambda out of use before the
  // members it refers to are destroyed.
  ~TrackerLog() { platform::setLogSink(previous_); }
  std::vector<std::string> lines() {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
  platform::LogSink previous_;
};

TEST(TrackerData, DecodesTheAppsSnapshot) {
  TrackerLog log;
  const auto map = decodePrayerStatusMap(
      R"({"habit,2026,3,7,Fajr":{"status":1,"isMenstruated":false},"habit,2026,3,7,Dhuhr":{"status":3,"isMenstruated":true,"note":"x"},)"
      R"("habit,2026,2,28,Isha":{"status":0,"isMenstruated":false}})");
  EXPECT_EQ(map.size(), 3u);
  EXPECT_EQ(map.at("habit,2026,3,7,Fajr"), (PrayerStatusDetail{1, false}));
  EXPECT_EQ(map.at("habit,2026,3,7,Dhuhr"), (PrayerStatusDetail{3, true}));  // extra keys ignored
  EXPECT_TRUE(decodePrayerStatusMap("{}").empty());
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(PrayerStatusDetail::fromJson(PrayerStatusDetail{2, false}.toJson()),
            (PrayerStatusDetail{2, false}));
}

TEST(TrackerData, OneBadEntryEmptiesTheMapAndLogsOnce) {
  // The fourth text has a valid Fajr entry beside an Asr entry without isMenstruated: the good
  // entry must not survive. The next four each give one field the wrong JSON type, and the last
  // starts with a byte that is not valid UTF-8.
  const char* const bad[] = {
      "",
      "not json",
      "[]",
      R"({"habit,2026,3,7,Fajr":{"status":1,"isMenstruated":false},"habit,2026,3,7,Asr":{"status":1}})",
      R"({"habit,2026,3,7,Fajr":{"status":1.5,"isMenstruated":false}})",
      R"({"habit,2026,3,7,Fajr":{"status":"1","isMenstruated":false}})",
      R"({"habit,2026,3,7,Fajr":{"status":1,"isMenstruated":0}})",
      R"({"habit,2026,3,7,Fajr":{"status":true,"isMenstruated":false}})",
      "\xff{}",
  };
  for (const char* text : bad) {
    // A fresh log for each text makes the count below belong to that text alone.
    TrackerLog log;
    EXPECT_TRUE(decodePrayerStatusMap(text).empty()) << text;
    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u) << text;
    // The line carries no tracker data.
    EXPECT_EQ(lines[0].find("habit"), std::string::npos);
    // rfind with position 0 can match only at the start, so a result of 0 means the line begins
    // with the prefix.
    EXPECT_EQ(
        lines[0].rfind(
            std::string(text) == "\xff{}" ? "Failed to convert" : "Prayer tracker JSON decode error: ", 0),
        0u);
  }
}

TEST(TrackerData, EntryHelpers) {
  const auto fajr = core::DateTime::utc(2026, 3, 7, 3, 0);
  const auto maghrib = core::DateTime::utc(2026, 3, 7, 16, 0);
  PrayerTimeEntry entry;
  entry.date = fajr + core::Duration::seconds(900);
  // Slots 0, 2 and 3 share one time, so the Fajr results below also show that the first matching
  // slot wins.
  entry.prayerTimes = {fajr, std::nullopt, fajr, fajr, maghrib, core::DateTime::utc(2026, 3, 7, 17, 30)};
  EXPECT_EQ(prayerEntryTime(entry, 5), core::DateTime::utc(2026, 3, 7, 17, 30));
  EXPECT_EQ(prayerEntryTime(entry, 1), entry.date);  // absent
  EXPECT_EQ(prayerEntryTime(entry, 6), entry.date);  // beyond the list

  struct Case {
    int64_t afterFajr;
    std::optional<Prayer> expected;
  };
  // The match is a prayer that began 15 minutes before the entry, give or take 60 seconds with
  // both ends included: 840 and 960 match, 839 and 961 do not. At -900 the prayer is still ahead,
  // which does not count.
  for (const Case& c : {Case{900, Prayer::fajr}, Case{840, Prayer::fajr}, Case{960, Prayer::fajr},
                        Case{839, std::nullopt}, Case{961, std::nullopt}, Case{-900, std::nullopt}}) {
    entry.date = fajr + core::Duration::seconds(c.afterFajr);
    EXPECT_EQ(prayerFifteenMinutesBefore(entry), c.expected) << c.afterFajr;
  }
  entry.date = maghrib + core::Duration::seconds(900);
  EXPECT_EQ(prayerFifteenMinutesBefore(entry), Prayer::maghrib);
  // With Fajr absent, the search must pass over the empty slot and still reach Maghrib.
  entry.prayerTimes[0].reset();
  EXPECT_EQ(prayerFifteenMinutesBefore(entry), Prayer::maghrib);
  entry.prayerTimes.clear();
  EXPECT_EQ(prayerFifteenMinutesBefore(entry), std::nullopt);
}

}  // namespace
}  // namespace ios
