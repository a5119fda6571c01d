// The app's own dual write killed with SIGKILL a hundred times, at random moments, most of them
// between its two halves: after each kill the app's next start (the provider's reconcile) must
// leave no status in one store only, and every acknowledged write in both.
#include <gtest/gtest.h>

#include "tessarin/repositories/dual_write_tracker_repository.h"
#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/repositories/tracker_storage_switches.h"
#include "tessarin/repositories/tests/crash_lanes.h"
#include "tessarin/repositories/tests/store_test_support.h"

namespace tessarin {
namespace {

using testing::Forked;
using testing::Lane;

constexpr int kLanes = 4;

// Opens both stores of $ZANDREL_HOME as the app does, with dual writes on.
runtime::Future<std::shared_ptr<DualWriteTrackerRepository>> openApp() {
  auto opening = platform::SharedPreferences::open();
  platform::SharedPrefs::setInstance(co_await opening);
  TrackerRepositoryProvider::setStorageSwitches(TrackerStorageSwitches::fixed(true, false, false));
  auto counting = TrackerDatabase::instance()->getPrayerHabitsCount();
  co_await counting;
  co_return std::make_shared<DualWriteTrackerRepository>();
}

runtime::Future<void> writeDualForever(int64_t first, int ackFd) {
  std::shared_ptr<DualWriteTrackerRepository> repository;
  try {
    auto opening = openApp();
    repository = co_await opening;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "opening failed: %s\n", e.what());
    _exit(4);
  }
  testing::say(ackFd, "open");
  for (int64_t n = first;; ++n) {
    auto slot = testing::writerSlot(n);
    try {
      auto writing = repository->setPrayerStatus(slot.date, slot.prayer, testing::writerStatus(n));
      co_await writing;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "write %lld failed: %s\n", static_cast<long long>(n), e.what());
      _exit(3);
    }
    testing::say(ackFd, std::to_string(n));
  }
}

[[noreturn]] void runDualWriter(int64_t first, int ackFd) {
  auto* loop = new runtime::Loop();  // never destroyed: the child ends by being killed
  runtime::unawaited(writeDualForever(first, ackFd), "dual writer");
  loop->run();
  _exit(0);
}

// The app's next start, in a child of its own (the lane forks writers from one thread): the
// provider's reconcile, then the stores closed.
runtime::Future<void> startOnce(int report) {
  try {
    auto opening = openApp();
    auto repository = co_await opening;
    auto reconciling = repository->reconcileInterruptedStatusWrites();
    int64_t mended = co_await reconciling;
    auto flushing = platform::SharedPrefs::instance().flush();
    co_await flushing;
    auto closing = TrackerDatabase::instance()->close();
    co_await closing;
    testing::say(report, "mended " + std::to_string(mended));
  } catch (const std::exception& e) {
    testing::say(report, std::string("start failed: ") + e.what());
  }
}

void startAndCompare(Lane& lane, int round) {
  Forked start([](int fd) {
    runtime::Loop loop;
    auto f = startOnce(fd);
    f.onComplete([&loop](const runtime::Future<void>&) { loop.stop(); });
    if (!f.isDone()) loop.run();
  });
  auto line = start.nextLine();
  if (!line || !line->starts_with("mended ")) lane.problem(round, "the next start: " + line.value_or("no answer"));
  start.reap();
  // An absent key reads 0 in either store.
  auto sql = lane.sqlHolding(round), prefs = lane.prefsHolding(round);
  std::map<std::string, std::pair<int64_t, int64_t>> both;
  for (const auto& [k, v] : sql) both[k].first = v;
  for (const auto& [k, v] : prefs) both[k].second = v;
  for (const auto& [k, v] : both) {
    if (v.first != v.second) {
      lane.problem(round, k + " is in one store only: SQLite " + std::to_string(v.first) + ", preferences " +
                              std::to_string(v.second));
    }
  }
}

class DualWriteCrashTest : public testing::TrackerStoreTest {
 protected:
  std::filesystem::path temporaryRoot() const override {
    if (std::filesystem::is_directory("/dev/shm")) return "/dev/shm";
    return TrackerStoreTest::temporaryRoot();
  }
};

TEST_F(DualWriteCrashTest, AHundredKillsInDualWritesLeaveNoStatusInOneStoreOnly) {
  ASSERT_EQ(testing::threadCount(), 1u) << "the lanes are forked from a process with one thread";
  std::vector<std::unique_ptr<Forked>> lanes;
  for (int i = 0; i < kLanes; ++i) {
    auto home = dataDir() / ("lane-" + std::to_string(i));
    lanes.push_back(std::make_unique<Forked>(
        [home, i](int fd) { Lane(home, 20260301u + unsigned(i), fd, runDualWriter, startAndCompare).run(); }));
  }
  int64_t acknowledged = 0;
  for (int i = 0; i < kLanes; ++i) {
    SCOPED_TRACE("lane " + std::to_string(i));
    bool finished = false;
    while (auto line = lanes[i]->nextLine()) {
      if (line->rfind("done ", 0) == 0) {
        acknowledged += std::stoll(line->substr(5, line->find(' ', 5) - 5));
        finished = true;
      } else {
        ADD_FAILURE() << *line;
      }
    }
    EXPECT_EQ(lanes[i]->reap(), 0);
    EXPECT_TRUE(finished) << "the lane did not finish";
  }
  EXPECT_GT(acknowledged, 50);
}

}  // namespace
}  // namespace tessarin
