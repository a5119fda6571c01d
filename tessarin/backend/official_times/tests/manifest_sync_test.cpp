/*
 * Checks the rules that decide when the manifest is fetched again: how a sync state moves on
 * success or failure, when a sync is due, and when the stored copy is too old. The tests pass in
 * every moment as a value derived from t0, so no real clock is involved.
 */
#include "tessarin/backend/official_times/manifest_sync.h"

#include <gtest/gtest.h>

namespace tessarin {
namespace {

using core::DateTime;
using core::Duration;

const DateTime t0 = DateTime::utc(2026, 3, 1, 12);

TEST(ManifestSync, FailuresBackOffOneTwoFourMinutesThenSixHoursAndSuccessEndsIt) {
  ManifestSync s = NotSyncedThisSession{};
  DateTime at = t0;
  // The wait doubles up to 256 minutes; the next doubling would be 512, so it is held at 360,
  // which is six hours.
  const int64_t minutes[] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 360, 360, 360};
  for (int64_t i = 0; i < 12; ++i) {
    // Moving the clock between failures shows that the wait runs from the latest failure: the
    // fourth comes at t0 + 12 minutes and is due at t0 + 20.
    at = at + Duration::minutes(3);
    s = transitionManifestSync(s, SyncFailed{at});
    EXPECT_EQ(s, ManifestSync(SyncBackoff{i + 1, at + Duration::minutes(minutes[i])})) << i;
  }
  EXPECT_EQ(toString(transitionManifestSync(SyncedThisSession{}, SyncFailed{t0})),
            "SyncBackoff(1, 2026-03-01 12:01:00.000Z)");
  for (ManifestSync from : {ManifestSync(NotSyncedThisSession{}), ManifestSync(SyncedThisSession{}), s}) {
    EXPECT_EQ(transitionManifestSync(from, SyncSucceeded{}), ManifestSync(SyncedThisSession{}));
  }
}

TEST(ManifestSync, DueAtStartWhenTheBackOffRanOutOrWhenTheStoredManifestIsStale) {
  int asked = 0;
  auto stale = [&](bool answer) {
    return [&asked, answer] {
      ++asked;
      return answer;
    };
  };
  EXPECT_TRUE(isDue(NotSyncedThisSession{}, t0, stale(false)));
  // The staleness callback is not asked before the first sync or during a back-off; it is asked
  // once a sync has succeeded this session.
  EXPECT_EQ(asked, 0);
  SyncBackoff backoff{4, t0 + Duration::minutes(8)};
  // The deadline itself is already due; one microsecond earlier is not, even with a stale
  // manifest.
  EXPECT_FALSE(isDue(backoff, t0 + Duration::minutes(8) - Duration::microseconds(1), stale(true)));
  EXPECT_TRUE(isDue(backoff, t0 + Duration::minutes(8), stale(false)));
  EXPECT_EQ(asked, 0);
  EXPECT_FALSE(isDue(SyncedThisSession{}, t0, stale(false)));
  EXPECT_TRUE(isDue(SyncedThisSession{}, t0, stale(true)));
  EXPECT_EQ(asked, 2);
}

// Exactly six hours is still fresh. The INT64_MIN and INT64_MAX rows need care with overflow when
// the age is worked out.
TEST(ManifestSync, StoredManifestIsStaleAfterSixHoursOrInAnotherEnvironment) {
  const int64_t fetched = t0.millisecondsSinceEpoch();
  const std::optional<std::string> production = "production";
  struct Case {
    std::optional<int64_t> fetchedAt;
    std::optional<std::string> environment;
    Duration since;
    bool stale;
  } cases[] = {
      {fetched, production, Duration::hours(6), false},
      {fetched, production, Duration::hours(6) + Duration::milliseconds(1), true},
      {fetched, production, Duration(), false},
      {fetched, production, -Duration::hours(1), false},  // the clock went back
      {std::nullopt, production, Duration(), true},
      {fetched, std::string("staging"), Duration(), true},
      {fetched, std::nullopt, Duration(), true},
      {INT64_MIN, production, Duration(), true},
      {INT64_MAX, production, Duration(), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(storedManifestStale(c.fetchedAt, c.environment, "production", t0 + c.since), c.stale)
        << (c.fetchedAt ? *c.fetchedAt : -1) << " " << c.environment.value_or("none") << " " << c.since.toString();
  }
}

}  // namespace
}  // namespace tessarin
