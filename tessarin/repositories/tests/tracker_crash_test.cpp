// A writer killed with SIGKILL at random moments, a hundred times over: after each kill SQLite
// finds the database whole, every write the writer acknowledged is in both stores, the
// preference file is whole, and the next opening (the app's own) succeeds.
//
// The hundred kills run in four lanes of 25, side by side, each lane a process of its own with
// its own data directory (a forked process pays for every page it touches under the sanitizers,
// so one lane would take half a minute).
#include <gtest/gtest.h>

#include "tessarin/repositories/tests/crash_lanes.h"
#include "tessarin/repositories/tests/store_test_support.h"

namespace tessarin {
namespace {

using testing::Forked;
using testing::Lane;
using testing::TrackerStoreTest;

constexpr int kLanes = 4;

class TrackerCrashTest : public TrackerStoreTest {
 protected:
  // Killing a process loses nothing the kernel holds, so the files may live in memory: the test
  // is about writes cut off part-way, not about power loss.
  std::filesystem::path temporaryRoot() const override {
    if (std::filesystem::is_directory("/dev/shm")) return "/dev/shm";
    return TrackerStoreTest::temporaryRoot();
  }
};

TEST_F(TrackerCrashTest, AWriterKilledAHundredTimesLosesNothingItAcknowledged) {
  ASSERT_EQ(testing::threadCount(), 1u) << "the lanes are forked from a process with one thread";
  std::vector<std::unique_ptr<Forked>> lanes;
  for (int i = 0; i < kLanes; ++i) {
    auto home = dataDir() / ("lane-" + std::to_string(i));
    lanes.push_back(std::make_unique<Forked>([home, i](int fd) { Lane(home, 20260101u + unsigned(i), fd).run(); }));
  }
  int64_t acknowledged = 0;
  for (int i = 0; i < kLanes; ++i) {
    SCOPED_TRACE("lane " + std::to_string(i));
    std::optional<size_t> slots;
    while (auto line = lanes[i]->nextLine()) {
      if (line->rfind("done ", 0) == 0) {
        size_t space = line->find(' ', 5);
        acknowledged += std::stoll(line->substr(5, space - 5));
        slots = std::stoull(line->substr(space + 1));
      } else {
        ADD_FAILURE() << *line;
      }
    }
    EXPECT_EQ(lanes[i]->reap(), 0);
    ASSERT_TRUE(slots) << "the lane did not finish";
    // The app's own opening of what the last kill left, reading every written slot.
    setenv("ZANDREL_HOME", (dataDir() / ("lane-" + std::to_string(i))).c_str(), 1);
    auto rows = await(TrackerDatabase::instance()->getAllPrayerHabits());
    EXPECT_EQ(rows.size(), *slots);
    await(TrackerDatabase::discardBrokenInstance());
  }
  EXPECT_GT(acknowledged, 50);
}

}  // namespace
}  // namespace tessarin
