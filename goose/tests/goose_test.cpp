/*
 * Exercises the migration runner against a count kept in memory: where a run begins, what it
 * writes, and how failures, reserved positions and slow migrations affect it. The fixture's setter
 * and getter share one optional count, and the steps append their names to a shared log, so order
 * and writes can be compared directly. A test loop drives the futures, either until idle or by
 * advancing its clock.
 */
#include "goose/src/goose.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "runtime/future_utils.h"
#include "runtime/loop.h"

namespace goose {
namespace {

// A migration that records its runs and can be told to fail or to take time.
class Step : public Migration {
 public:
  // The log is borrowed and must outlive the step.
  Step(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
  std::string_view name() const override { return name_; }
  std::string_view description() const override { return description_; }
  runtime::Future<void> up() const override {
    // Logged before the failure check, so an attempt that fails also shows in the log.
    log_->push_back(name_);
    if (failures > 0) {
      // Counts down, so a step set to 1 fails once and succeeds on the next run.
      --failures;
      throw std::runtime_error(name_ + " failed");
    }
    if (takes.inMicroseconds() > 0) {
      auto waiting = runtime::delay(takes);
      co_await waiting;
    }
  }
  // Mutable because the list holds pointers to const and up() is const, yet tests set these fields
  // and up() uses them up.
  mutable int failures = 0;
  mutable core::Duration takes;

 private:
  std::string name_;
  // The initializer reads name_, which therefore has to be declared first.
  std::string description_ = "does " + name_;
  std::vector<std::string>* log_;
};

struct GooseTest : ::testing::Test {
  runtime::TestLoop loop;
  std::vector<std::string> ran;
  std::optional<int64_t> stored;
  std::vector<int64_t> writes;

  // Both functions capture the fixture, so the returned Goose may not run after it is gone.
  Goose make(Goose::MigrationList list) {
    return Goose(
        std::move(list),
        [this](int64_t v) {
          stored = v;
          writes.push_back(v);
          return runtime::Future<void>::done();
        },
        [this] { return runtime::Future<std::optional<int64_t>>::value(stored); });
  }
  std::shared_ptr<Step> step(const std::string& name) { return std::make_shared<Step>(name, &ran); }
  Goose::MigrationList steps(int n) {
    Goose::MigrationList out;
    for (int i = 0; i < n; ++i) out.push_back(step("m" + std::to_string(i)));
    return out;
  }
  template <class T>
  runtime::Future<T> run(runtime::Future<T> f) {
    // Returns the finished future instead of its value, so a test can also check for an error with
    // get().
    loop.runUntilIdle();
    EXPECT_TRUE(f.isDone());
    return f;
  }
};

TEST_F(GooseTest, RunsThePendingMigrationsInOrderAndCountsEach) {
  struct Case {
    std::optional<int64_t> start;
    std::vector<std::string> runs;
    std::vector<int64_t> writes;
  };
  // Absent, zero and negative counts begin at m0. A count of 2 begins at m2 and writes 3 and 4,
  // while 4 equals the length of the list and 9 exceeds it, so nothing runs and nothing is
  // written.
  const Case cases[] = {
      {std::nullopt, {"m0", "m1", "m2", "m3"}, {1, 2, 3, 4}},
      {0, {"m0", "m1", "m2", "m3"}, {1, 2, 3, 4}},
      {-3, {"m0", "m1", "m2", "m3"}, {1, 2, 3, 4}},
      {2, {"m2", "m3"}, {3, 4}},
      {4, {}, {}},
      {9, {}, {}},
  };
  for (const auto& c : cases) {
    // -100 only labels the case without a stored count.
    SCOPED_TRACE(c.start ? *c.start : -100);
    ran.clear();
    writes.clear();
    stored = c.start;
    auto goose = make(steps(4));
    run(goose.up()).get();
    EXPECT_EQ(ran, c.runs);
    EXPECT_EQ(writes, c.writes);
  }
}

TEST_F(GooseTest, AFailureStopsTheRunAndTheNextRunResumesAtIt) {
  auto list = steps(4);
  // Points at the same object the list holds, so a failure set here is met by the run.
  auto failing = std::static_pointer_cast<const Step>(list[2]);
  failing->failures = 1;
  auto goose = make(list);
  auto first = run(goose.up());
  EXPECT_THROW(first.get(), std::runtime_error);
  // m0 and m1 were counted; m2 ran but failed, so the count stays at 2, the index of m2.
  EXPECT_EQ(stored, 2);
  EXPECT_EQ(ran, (std::vector<std::string>{"m0", "m1", "m2"}));

  ran.clear();
  run(goose.up()).get();
  EXPECT_EQ(ran, (std::vector<std::string>{"m2", "m3"}));
  EXPECT_EQ(stored, 4);
}

TEST_F(GooseTest, AFailedCountWriteStopsTheRun) {
  auto goose = Goose(
      steps(3), [](int64_t) { return runtime::Future<void>::error(std::make_exception_ptr(std::runtime_error("disk"))); },
      [] { return runtime::Future<std::optional<int64_t>>::value(std::nullopt); });
  auto up = run(goose.up());
  EXPECT_THROW(up.get(), std::runtime_error);
  // m0 itself succeeded, but its count could not be stored, so m1 is not started.
  EXPECT_EQ(ran, std::vector<std::string>{"m0"});
}

TEST_F(GooseTest, StopsBeforeAReservedPositionWithoutError) {
  Goose::MigrationList list = steps(2);
  list.push_back(std::make_shared<ReservedMigration>("later", "comes with a later build"));
  // A runnable step behind the reserved one shows that the run stops there instead of skipping
  // over it.
  list.push_back(step("after"));
  auto goose = make(list);
  run(goose.up()).get();
  EXPECT_EQ(ran, (std::vector<std::string>{"m0", "m1"}));
  EXPECT_EQ(stored, 2);
  // Nothing runs at the reserved position, however often.
  ran.clear();
  run(goose.up()).get();
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(stored, 2);
  auto states = run(goose.getMigrationState()).get();
  ASSERT_EQ(states.size(), 4u);
  EXPECT_FALSE(states[2].isMigrated);
  EXPECT_FALSE(states[3].isMigrated);
}

TEST_F(GooseTest, PublishesTheListsStatesAfterEachMigration) {
  auto goose = make(steps(3));
  std::vector<std::vector<MigrationState>> seen;
  auto sub = goose.states().listen([&](const std::vector<MigrationState>& s) { seen.push_back(s); });
  // Starting at 1 leaves two of three migrations, hence two publications: the first with a count
  // of 2, the second with 3.
  stored = 1;
  run(goose.up()).get();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0][0].isMigrated, true);
  EXPECT_EQ(seen[0][1].isMigrated, true);
  EXPECT_EQ(seen[0][2].isMigrated, false);
  EXPECT_EQ(seen[1][2].isMigrated, true);
  EXPECT_EQ(seen[1][1].name, "m1");
  sub.cancel();
}

TEST_F(GooseTest, MigrationsRunOneAfterAnother) {
  auto list = steps(2);
  std::static_pointer_cast<const Step>(list[0])->takes = core::Duration::seconds(2);
  auto goose = make(list);
  auto up = goose.up();
  // Halfway through the two seconds of m0, m1 has not begun and no count is stored.
  loop.advance(core::Duration::seconds(1));
  EXPECT_EQ(ran, std::vector<std::string>{"m0"});
  EXPECT_FALSE(stored.has_value());
  loop.advance(core::Duration::seconds(1));
  EXPECT_TRUE(up.isDone());
  EXPECT_EQ(ran, (std::vector<std::string>{"m0", "m1"}));
}

TEST(MigrationStateTest, TextFormEqualityAndHash) {
  MigrationState a{"a", "b", false};
  EXPECT_EQ(a.toString(), "MigrationState(name: \"a\", description: \"b\" isMigrated: false)");
  EXPECT_EQ(a, (MigrationState{"a", "b", false}));
  EXPECT_NE(a, (MigrationState{"a", "b", true}));
  EXPECT_NE(a, (MigrationState{"a", "c", false}));
  // The first two elements are equal and fall together; the third differs only in isMigrated.
  std::unordered_set<MigrationState> set{a, {"a", "b", false}, {"a", "b", true}};
  EXPECT_EQ(set.size(), 2u);
}

}  // namespace
}  // namespace goose
