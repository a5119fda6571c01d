// The tracker over a database whose disk fails (full, a failing device) and whose machine loses
// power, through a test VFS (tessarin/database/tests/fault_vfs.h): the failure is reported, no
// acknowledged status is lost, and the stores work again once the disk does.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>

#include "platform/paths.h"
#include "tessarin/database/tests/fault_vfs.h"
#include "tessarin/repositories/dual_write_tracker_repository.h"
#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/repositories/tracker_storage_switches.h"
#include "tessarin/repositories/sqlite_tracker_repository.h"
#include "tessarin/repositories/tests/store_test_support.h"
#include "tessarin/utils/day_key_helper.h"

namespace tessarin {
namespace {

using testing::FaultVfs;

class TrackerFaultsTest : public testing::TrackerStoreTest {
 protected:
  void SetUp() override {
    TrackerStoreTest::SetUp();
    vfs.emplace();
    TrackerRepositoryProvider::setStorageSwitches(TrackerStorageSwitches::fixed(true, false, false));
    tracker = std::make_shared<DualWriteTrackerRepository>();
  }
  void TearDown() override {
    TrackerRepositoryProvider::setStorageSwitches({});
    tracker.reset();
    await(TrackerDatabase::discardBrokenInstance());
    vfs.reset();
    TrackerStoreTest::TearDown();
  }
  core::DateTime day(int d) const { return core::DateTime::local(2026, 3, d); }
  std::optional<int64_t> inSql(int d, PrayerName p) {
    auto row = await(TrackerDatabase::instance()->getPrayerHabit(DayKeyHelper::fromDate(day(d)), int64_t(p)));
    return row ? std::optional(row->status) : std::nullopt;
  }
  std::string integrity() {
    testing::RawDb raw(platform::Paths::documentsDirectory() / std::string(TrackerDatabase::kFileName));
    return raw.one("PRAGMA integrity_check");
  }

  std::optional<FaultVfs> vfs;
  std::shared_ptr<DualWriteTrackerRepository> tracker;
};

TEST_F(TrackerFaultsTest, AFailingDiskIsReportedLosesNothingAcknowledgedAndTheStoresRecover) {
  for (int code : {SQLITE_FULL, SQLITE_IOERR_WRITE}) {
    SCOPED_TRACE(code);
    const int d = code == SQLITE_FULL ? 1 : 2;
    await(tracker->setPrayerStatus(day(d), PrayerName::fajr, 1));
    vfs->failWrites(code);
    // The SQL half fails; the preference half keeps the status and the caller is not failed.
    await(tracker->setPrayerStatus(day(d), PrayerName::dhuhr, 2));
    EXPECT_GT(vfs->failedWrites(), 0);
    EXPECT_TRUE(tracker->sqliteSessionFallback());
    EXPECT_FALSE(crash->events().empty());
    EXPECT_EQ(await(tracker->getPrayerStatus(day(d), PrayerName::fajr)), 1);
    EXPECT_EQ(await(tracker->getPrayerStatus(day(d), PrayerName::dhuhr)), 2);

    vfs->heal();
    await(TrackerDatabase::discardBrokenInstance());
    await(tracker->setPrayerStatus(day(d), PrayerName::asr, 1));
    EXPECT_EQ(inSql(d, PrayerName::fajr), 1);
    EXPECT_EQ(inSql(d, PrayerName::asr), 1);
    EXPECT_EQ(await(tracker->getPrayerStatus(day(d), PrayerName::asr)), 1);
    EXPECT_EQ(integrity(), "ok");
  }
}

// The power goes at a random sync inside a write: after the restart the database is whole and
// holds every status acknowledged before the cut.
TEST_F(TrackerFaultsTest, APowerCutInAWriteKeepsEveryAcknowledgedStatus) {
  SqliteTrackerRepository sql;
  std::mt19937 random(20260311u);
  std::map<std::pair<int, int>, int64_t> acknowledged;
  int writes = 0, cuts = 0;
  for (int round = 0; round < 12; ++round) {
    vfs->cutPowerAtSync(1 + int(random() % 6));
    std::optional<std::pair<int, int>> flying;  // the write the power went in
    int64_t flyingStatus = 0;
    for (int i = 0; i < 8 && !vfs->powerIsCut(); ++i, ++writes) {
      std::pair<int, int> slot{1 + int(random() % 10), int(random() % 5)};
      int64_t status = int64_t(random() % 4);
      // A write once the power is gone may fail as well as seem to succeed: the machine is down.
      bool failed = false;
      try {
        await(sql.setPrayerStatus(day(slot.first), prayerNameFromInt(slot.second), status, PrayerSource::ui));
      } catch (const std::exception& e) {
        failed = true;
        ASSERT_TRUE(vfs->powerIsCut()) << "round " << round << ": " << e.what();
      }
      if (failed || vfs->powerIsCut()) {
        flying = slot;  // the machine went down before it could answer
        flyingStatus = status;
      } else {
        acknowledged[slot] = status;
      }
    }
    if (!vfs->powerIsCut()) vfs->cutPower();
    ++cuts;
    await(TrackerDatabase::discardBrokenInstance());
    vfs->restoreAfterPowerLoss();
    ASSERT_EQ(integrity(), "ok") << "round " << round;
    for (auto& [slot, status] : acknowledged) {
      auto held = inSql(slot.first, prayerNameFromInt(slot.second));
      if (flying && slot == *flying) {
        EXPECT_TRUE(held == status || held == flyingStatus) << "round " << round;
        if (held) status = *held;
      } else {
        EXPECT_EQ(held, status) << "round " << round << " day " << slot.first << " prayer " << slot.second;
      }
    }
    if (flying && !acknowledged.count(*flying)) {
      if (auto held = inSql(flying->first, prayerNameFromInt(flying->second))) acknowledged[*flying] = *held;
    }
  }
  EXPECT_EQ(cuts, 12);
  EXPECT_GT(writes, 20);
}

}  // namespace
}  // namespace tessarin
