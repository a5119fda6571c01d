/*
 * Tests the adapter that puts the prayer-times section into the support report, using a recording
 * service in place of the real one. The first test follows a request through collect() to the
 * service and back through the future, for a result and for a failure. The other two call the
 * static helpers directly: the rule for when coordinates are included, and the key normalisation
 * it can be read against.
 */
#include "tessarin/services/support/prayer_times_diagnostics.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/json.h"
#include "runtime/loop.h"

namespace tessarin {
namespace {

// Records what the adapter asked for and answers with it.
class RecordingService : public PrayerTimesDiagnosticsService {
 public:
  core::Json buildLog(const PrayerTimeManager& manager, bool includeCoordinates,
                      const core::DateTime& generatedAt) const override {
    if (fail) throw std::runtime_error("no times today");
    lastManager = &manager;
    return {{"include_coordinates", includeCoordinates}, {"generated_at", generatedAt.toIso8601String()}};
  }
  bool fail = false;
  // Mutable because buildLog is const; it stays unchanged when the call throws.
  mutable const PrayerTimeManager* lastManager = nullptr;
};

// The manager is only passed through; the adapter never looks inside it.
const PrayerTimeManager& someManager() {
  alignas(std::max_align_t) static const unsigned char storage[64] = {};
  return *reinterpret_cast<const PrayerTimeManager*>(storage);
}

TEST(PrayerTimesDiagnosticsAdapter, CollectsTheServicesSection) {
  runtime::TestLoop loop;
  RecordingService service;
  PrayerTimesDiagnosticsAdapter adapter(someManager(), service);
  EXPECT_EQ(adapter.key(), "prayer_times");

  const core::DateTime at = core::DateTime::local(2026, 3, 7, 9, 30);
  // This entry point normalises to "prayer_times", so the adapter should ask for coordinates,
  // which the recorded flag shows.
  auto section = adapter.collect({at, {"Prayer Times", ""}});
  loop.runUntilIdle();
  EXPECT_EQ(section.get(), (core::Json{{"include_coordinates", true}, {"generated_at", at.toIso8601String()}}));
  EXPECT_EQ(service.lastManager, &someManager());

  // The adapter sees this change because it uses the service object it was given, not a copy.
  service.fail = true;
  auto failed = adapter.collect({at, {"settings", "general"}});
  loop.runUntilIdle();
  // The service's exception arrives through the future rather than out of collect() itself.
  EXPECT_TRUE(failed.hasError());
  EXPECT_THROW(failed.get(), std::runtime_error);
}

// The normalised key must match as a whole: "prayer - times" becomes "prayer_times" and qualifies,
// while "prayer_times_sheet" and "prayertimes" do not.
TEST(PrayerTimesDiagnosticsAdapter, CoordinatesOnlyForLocationAndPrayerTimesReports) {
  struct Case {
    const char* entryPoint;
    const char* area;
    bool include;
  };
  const Case cases[] = {
      {"Prayer Times", "", true},
      {"prayer-times", "", true},
      {"  PRAYER_TIMES ", "", true},
      {"prayer - times", "", true},
      {"Location", "", true},
      {"settings", "location", true},  // the issue area decides whatever the entry point
      {"qibla", " Prayer  Times ", true},
      {"settings", "general", false},
      {"prayer_times_sheet", "", false},
      {"prayertimes", "", false},
      {"settings", "   ", false},  // a blank area is ignored
      {"", "", false},
      // The sources the app passes today.
      {"apple_watch_settings", "apple_watch", false},
      {"masjid_timetables", "masjid_times", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PrayerTimesDiagnosticsAdapter::shouldIncludeCoordinateDiagnostics({c.entryPoint, c.area}), c.include)
        << '"' << c.entryPoint << "\" / \"" << c.area << '"';
  }
}

// Outer whitespace is trimmed, letters are lowered and each run of blanks or hyphens becomes one
// underscore, so "a--b  c" gives "a_b_c". Underscores at the ends remain, as in "x-" to "x_", and
// text that trims to nothing has no key.
TEST(PrayerTimesDiagnosticsAdapter, NormalisedIssueKeys) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"Prayer Times", "prayer_times"}, {"a--b  c", "a_b_c"}, {" - ", "_"},   {"\tLocation\n", "location"},
      {"", std::nullopt},                {"   ", std::nullopt}, {"x-", "x_"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(PrayerTimesDiagnosticsAdapter::normalizeIssueKey(in), out) << in;
}

}  // namespace
}  // namespace tessarin
