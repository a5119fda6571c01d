/*
 * Drives MigrationHandler through whole starts: which list positions run, how failures are
 * retried, how the tracker positions are rewound and how the Malaysia preset repair behaves. The
 * cases put values into a preference store, run init() or a static step, and read the store back.
 * Scripted migrations and the two tracker hooks append to one journal, so the order of attempts
 * and discards can be compared as a plain list. Waits run on the fixture's loop, which the tests
 * advance by hand. The hooks and the gate result are process-wide, so the fixture sets them before
 * a test and clears them afterwards.
 */
#include "tessarin/migrations/migration_handler.h"

#include <gtest/gtest.h>

#include "platform/defaults_file.h"
#include "runtime/future_utils.h"
#include "tessarin/database/sqlite_errors.h"
#include "tessarin/database/tracker_database.h"
#include "tessarin/migrations/preference_migrations.h"
#include "tessarin/utils/prefs_store_gate.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin {
namespace {

using core::Duration;
using platform::PrefValue;

// Records its runs in the shared journal and fails while it has errors left to throw.
class Scripted : public goose::Migration {
 public:
  Scripted(std::string name, std::vector<std::string>* journal) : name_(std::move(name)), journal_(journal) {}
  std::string_view name() const override { return name_; }
  std::string_view description() const override { return name_; }
  // The error is thrown out of up() itself, before any future exists, so the handler has to cope
  // with a synchronous throw. One entry is used up per call: with two queued errors the third call
  // succeeds.
  runtime::Future<void> up() const override {
    journal_->push_back("up " + name_);
    if (!errors.empty()) {
      auto e = errors.front();
      errors.erase(errors.begin());
      std::rethrow_exception(e);
    }
    return runtime::Future<void>::done();
  }
  // Mutable because up() is const and still consumes the queue.
  mutable std::vector<std::exception_ptr> errors;

 private:
  std::string name_;
  // Not owned: the vector has to outlive the migration. Here it is the fixture's journal.
  std::vector<std::string>* journal_;
};

// The message is the same for any code, so it cannot decide a retry: code 11 also says "database
// is locked" and is still treated as final below.
std::exception_ptr sqlite(int code) { return std::make_exception_ptr(SqliteException(code, "database is locked")); }
// The SQLite error becomes the cause of the worker's exception, so the handler must look one level
// down to find the code.
std::exception_ptr wrapped(int code) {
  return std::make_exception_ptr(DatabaseWorkerException("worker failed", sqlite(code)));
}

class MigrationHandlerTest : public testing::TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    PrefsStoreGate::setLastResultForTesting(std::nullopt);
    // Logging the discard into the same vector as the migration runs makes their relative order
    // testable.
    TrackerMigrationHooks::current().discardBrokenInstance = [this] {
      journal.push_back("discard");
      return runtime::Future<void>::done();
    };
    TrackerMigrationHooks::current().resetMigrationState = [this](platform::SharedPreferences&) {
      journal.push_back("reset tracker state");
      return runtime::Future<void>::done();
    };
  }
  void TearDown() override {
    // Both hooks capture this fixture, so they must be gone before it is destroyed.
    TrackerMigrationHooks::reset();
    PrefsStoreGate::setLastResultForTesting(std::nullopt);
    TelemetryTest::TearDown();
  }
  // The shared instance and prefs must be the same store: migrations reach it through the shared
  // instance, the assertions through prefs.
  void useStore(std::map<std::string, PrefValue> values) {
    prefs = platform::SharedPreferences::inMemory(std::move(values));
    platform::SharedPrefs::setInstance(prefs);
  }
  std::shared_ptr<Scripted> scripted(const std::string& name) { return std::make_shared<Scripted>(name, &journal); }

  std::vector<std::string> journal;
};

// A store left at 4 by a build that kept the tracker's positions reserved runs them, and
// position 6 behind them, at the next start.
TEST_F(MigrationHandlerTest, TheAppListRunsTheTrackerPositionsFromWhereAnEarlierBuildStopped) {
  struct Case {
    std::optional<int64_t> start;
    int64_t end;
  };
  // migration_state counts the positions already done. From 4 the run begins with the fifth entry
  // and ends at 8; from 8 nothing is left to run.
  for (const auto& c : {Case{std::nullopt, 8}, Case{2, 8}, Case{4, 8}, Case{8, 8}}) {
    std::map<std::string, PrefValue> values{{"last_weather_condition", std::string("rain")},
                                            {"menstruationDates", std::string("a|b|c")},
                                            {"habit,2025,3,1,Fajr", int64_t(1)}};
    if (c.start) values["migration_state"] = *c.start;
    useStore(values);
    // The database is process-wide. Without a fresh one, a row copied by the previous case could
    // satisfy the count checked below.
    TrackerDatabase::resetForTesting();
    MigrationHandler handler;
    await(handler.init());
    EXPECT_EQ(prefs->getInt("migration_state"), c.end);
    bool ran = !c.start || *c.start < 8;
    EXPECT_EQ(prefs->containsKey("last_weather_condition"), !ran);
    // The parity repair is the third position. Starts from nothing or from 2 reach it and lose the
    // unpaired third entry; starts from 4 or 8 are past it and keep the value.
    EXPECT_EQ(prefs->getString("menstruationDates"), c.start && *c.start >= 3 ? "a|b|c" : "a|b");
    // The tracker positions leave the copy at its last checkpoint and the validation pending;
    // init() itself does not finish the validation. A start at 8 writes neither key.
    EXPECT_EQ(prefs->getString("migration_checkpoint"),
              ran ? std::optional<std::string>("tracker_stats_done") : std::nullopt);
    EXPECT_EQ(prefs->getString("tracker_sqlite_validation_state_v1"),
              ran ? std::optional<std::string>("pending") : std::nullopt);
    if (ran) EXPECT_EQ(await(TrackerDatabase::instance()->getPrayerHabitsCount()), 1);
  }
  TrackerDatabase::resetForTesting();
}

// An unchanged key set shows that the Malaysia step is skipped along with the list, since that
// step would have left its done marker.
TEST_F(MigrationHandlerTest, AnUntrustedStoreRunsNothing) {
  useStore({{"paramInt", int64_t(22)}});
  PrefsStoreGate::setLastResultForTesting(PrefsStoreGateResult{0, false, 8000, true});
  MigrationHandler handler;
  await(handler.init());
  EXPECT_EQ(prefs->getKeys(), std::set<std::string>{"paramInt"});
  EXPECT_TRUE(logged(LogLevel::warning, "Skipping migrations: preferences store is untrusted this launch"));
  EXPECT_TRUE(journal.empty());
}

// Expected timeline per error: failure and discard at 0 ms, second failure and discard at 250 ms,
// success at 1250 ms. Checking one millisecond before each deadline pins the waits exactly.
TEST_F(MigrationHandlerTest, BusyOrLockedRetriesAfter250MsAnd1sWithADiscardBeforeEach) {
  // An extended SQLite code keeps its primary code in the low eight bits: 261 is 256 + 5, so it
  // has to be retried like a plain 5.
  for (auto error : {sqlite(5), sqlite(6), wrapped(5), wrapped(6), sqlite(261) /* SQLITE_BUSY_RECOVERY */}) {
    journal.clear();
    useStore({});
    auto first = scripted("first"), flaky = scripted("flaky"), last = scripted("last");
    flaky->errors = {error, error};
    MigrationHandler handler({first, flaky, last});
    auto start = loop.elapsed();
    auto running = handler.init();
    loop.advance(Duration::milliseconds(249));
    EXPECT_EQ(journal, (std::vector<std::string>{"up first", "up flaky", "discard"}));
    loop.advance(Duration::milliseconds(1));
    EXPECT_EQ(journal.back(), "discard");
    EXPECT_EQ(journal.size(), 5u);  // the second attempt ran and failed
    loop.advance(Duration::milliseconds(999));
    EXPECT_FALSE(running.isDone());
    loop.advance(Duration::milliseconds(1));
    ASSERT_TRUE(running.isDone());
    running.get();
    EXPECT_EQ(journal, (std::vector<std::string>{"up first", "up flaky", "discard", "up flaky", "discard", "up flaky",
                                                 "up last"}));
    EXPECT_EQ(loop.elapsed() - start, Duration::milliseconds(1250));
    // Together with the single "up first" in the journal, this shows that a retry repeats the
    // failing position and not the list from its beginning.
    EXPECT_EQ(prefs->getInt("migration_state"), 3);
  }
}

// A discard follows each failed attempt, including the final one that is passed on to the caller.
// Three busy errors therefore give three discards, and an error that is not retried gives one.
TEST_F(MigrationHandlerTest, TheThirdBusyFailureOrAnyOtherErrorReachesTheCaller) {
  struct Case {
    const char* name;
    std::vector<std::exception_ptr> errors;
    size_t discards;
  };
  const Case cases[] = {
      {"busy three times", {sqlite(5), sqlite(5), sqlite(5)}, 3},
      {"other sqlite code", {sqlite(11)}, 1},
      {"not sqlite", {std::make_exception_ptr(std::runtime_error("pref store"))}, 1},
      {"worker without cause", {std::make_exception_ptr(DatabaseWorkerException("x", nullptr))}, 1},
      {"locked then other", {sqlite(6), std::make_exception_ptr(std::runtime_error("x"))}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    journal.clear();
    useStore({});
    auto flaky = scripted("flaky");
    flaky->errors = c.errors;
    MigrationHandler handler({flaky});
    auto running = handler.init();
    // Longer than both waits together (1250 ms), so the future is settled whether or not the case
    // retries.
    loop.advance(Duration::seconds(5));
    ASSERT_TRUE(running.isDone());
    EXPECT_ANY_THROW(running.get());
    EXPECT_EQ(size_t(std::count(journal.begin(), journal.end(), "discard")), c.discards);
    // The position is not counted when its migration fails, so the state stays absent and a later
    // start begins with it again.
    EXPECT_FALSE(prefs->containsKey("migration_state"));
  }
}

TEST_F(MigrationHandlerTest, ResetTrackerMigrationSentinels) {
  struct Case {
    std::optional<int64_t> stored;
    int64_t after;
  };
  // The state is lowered to 4, the number of positions before the tracker copy, but never raised:
  // 8 becomes 4, while 2 stays 2 because earlier positions are still due. An absent state is
  // written as 0.
  for (const auto& c : {Case{8, 4}, Case{2, 2}, Case{4, 4}, Case{std::nullopt, 0}}) {
    journal.clear();
    std::map<std::string, PrefValue> values{{"migration_checkpoint", std::string("{}")}};
    if (c.stored) values["migration_state"] = *c.stored;
    useStore(values);
    await(MigrationHandler::resetTrackerMigrationSentinels(*prefs));
    EXPECT_EQ(prefs->getInt("migration_state"), c.after);
    EXPECT_FALSE(prefs->containsKey("migration_checkpoint"));
    EXPECT_EQ(journal, std::vector<std::string>{"reset tracker state"});
  }
}

// Angles and adjustments are judged separately, so one flag can turn automatic while the other
// stays custom. Both need paramInt 22. The done marker is written and the custom mark removed even
// when nothing is repaired.
TEST_F(MigrationHandlerTest, TheMalaysiaRepair) {
  auto zeros = [](std::map<std::string, PrefValue> v) {
    for (const char* k : {"fajrAdjustment", "sunriseAdjustment", "dhuhrAdjustment", "asrAdjustment",
                          "maghribAdjustment", "ishaAdjustment"}) {
      v[k] = int64_t(0);
    }
    return v;
  };
  std::map<std::string, PrefValue> accidental = zeros({{"paramInt", int64_t(22)},
                                                       {"autoAdjustmentSet", false},
                                                       {"autoAngleSet", false},
                                                       {"fajrAngle", 20.0},
                                                       {"ishaAngle", 18.0}});
  struct Case {
    const char* name;
    std::map<std::string, PrefValue> values;
    std::optional<bool> autoAngle, autoAdjustment;
  };
  auto missingOne = accidental;
  // A missing adjustment does not count as zero: all six keys must be there before
  // autoAdjustmentSet becomes true.
  missingOne.erase("asrAdjustment");
  auto marked = accidental;
  // The mark protects zero adjustments that were chosen on purpose; it has no effect on the
  // angles.
  marked["customAdjustmentsOnCorrectedPreset"] = true;
  auto otherAngles = accidental;
  otherAngles["fajrAngle"] = 19.5;
  auto nine = accidental;
  // A fajrAngle of 9 is accepted as well as 20, while 19.5 above counts as the user's own value.
  nine["fajrAngle"] = 9.0;
  auto otherPreset = accidental;
  otherPreset["paramInt"] = int64_t(3);
  const Case cases[] = {
      {"accidental", accidental, true, true},
      {"one adjustment missing", missingOne, true, false},
      {"marked custom", marked, true, false},
      {"angles of its own", otherAngles, false, true},
      {"angles 9 and 18", nine, true, true},
      {"another preset", otherPreset, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    useStore(c.values);
    await(MigrateMalaysiaAccidentalCustomToAutomatic::run());
    EXPECT_EQ(prefs->getBool("autoAngleSet"), c.autoAngle);
    EXPECT_EQ(prefs->getBool("autoAdjustmentSet"), c.autoAdjustment);
    EXPECT_EQ(prefs->getBool("malaysiaAccidentalCustomToAutomaticDone"), true);
    EXPECT_FALSE(prefs->containsKey("customAdjustmentsOnCorrectedPreset"));
  }
  // Once done, it never looks again.
  useStore(accidental);
  prefs->setBool("malaysiaAccidentalCustomToAutomaticDone", true).onComplete([](auto&) {});
  await(MigrateMalaysiaAccidentalCustomToAutomatic::run());
  EXPECT_EQ(prefs->getBool("autoAngleSet"), false);
}

TEST_F(MigrationHandlerTest, AMalaysiaFailureIsKeptReportedAndNeverStopsTheList) {
  // The step's write of its marker does not reach the disk; the later writes do.
  prefs = await(platform::SharedPreferences::open(dataDir() / "standard.json"));
  platform::SharedPrefs::setInstance(prefs);
  // Awaited before the fault hook is installed, so that this write does not use up the single
  // failure.
  await(prefs->setInt("paramInt", 22));
  // Shared, because the hook may be copied and the copies must count down together. The first
  // rename sees 1 and throws; later ones see 0 or less and pass.
  auto failures = std::make_shared<int>(1);
  platform::DefaultsFile::setFaultHook([failures](std::string_view stage) {
    if (stage == "rename" && (*failures)-- > 0) throw std::runtime_error("disk full");
  });
  crash->setEnabled(true);
  auto only = scripted("only");
  MigrationHandler handler({only});
  await(handler.init());
  platform::DefaultsFile::setFaultHook(nullptr);
  EXPECT_TRUE(handler.hasMalaysiaFailure());
  EXPECT_EQ(journal, std::vector<std::string>{"up only"});
  // Not on disk: the next start runs the step again.
  EXPECT_FALSE(await(platform::SharedPreferences::open(dataDir() / "standard.json"))
                   ->containsKey("malaysiaAccidentalCustomToAutomaticDone"));
  EXPECT_TRUE(loggedContaining(LogLevel::error, "Malaysia accidental custom step failed: "));
  // init() keeps the failure in the handler, and this call turns it into a crash report. One event
  // in total means the failure is not reported twice.
  await(handler.reportMalaysiaStepFailure());
  ASSERT_EQ(crash->events().size(), 1u);
  EXPECT_EQ(crash->events()[0].scope.tags.at("operation"), "malaysia_accidental_custom_step");
}

}  // namespace
}  // namespace tessarin
