/*
 * Checks how the Hijri day offset travels between memory, the preference store and the listeners.
 * A new manager starts at 0 and queues a load, so a test must run the loop before the stored value
 * shows. Setting an offset changes memory at once, and listeners are told after the write has
 * finished; toggling steps through a bounded cycle and stores each step. The fixture owns the loop
 * and, where a real file is needed, a temporary directory that it removes afterwards.
 */
#include "tessarin/backend/managers/date_time_manager.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/errors.h"
#include "platform/shared_preferences.h"
#include "platform/user_defaults.h"
#include "runtime/loop.h"

namespace tessarin {
namespace {

using platform::SharedPreferences;
using platform::SharedPrefs;

class DateTimeManagerTest : public testing::Test {
 protected:
  // The global store is dropped so that the next test starts without one. The directory is removed
  // only if a test made one, since dir_ is empty otherwise.
  void TearDown() override {
    SharedPrefs::reset();
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // A store on a real file: its writes finish on a worker, after the call that made them.
  std::shared_ptr<SharedPreferences> fileStore() {
    const char* base = std::getenv("ZANDREL_TEST_TMP");
    const std::filesystem::path root = base ? base : std::filesystem::temp_directory_path().string();
    // mkdtemp creates only the last directory of its path, so the root has to exist first.
    std::filesystem::create_directories(root);
    // mkdtemp overwrites the six X characters in place, so afterwards `pattern` holds the real
    // directory name and is copied into dir_.
    std::string pattern = (root / "managers-XXXXXX").string();
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    auto opening = SharedPreferences::open(dir_ / "standard.json");
    // Opening is asynchronous too; get() is called once the loop has let it finish.
    loop.runUntilIdle();
    return opening.get();
  }

  runtime::TestLoop loop;
  std::filesystem::path dir_;
};

TEST_F(DateTimeManagerTest, LoadsTheStoredOffsetAfterStarting) {
  // Beyond a month either way (an old or damaged value) no offset follows a moon sighting.
  for (auto [stored, expected] : {std::pair<std::optional<int64_t>, int64_t>{1, 1}, {std::nullopt, 0}, {-2, -2}, {30, 30},
                                  {-30, -30}, {31, 0}, {INT64_MAX, 0}, {INT64_MIN, 0}}) {
    std::map<std::string, platform::PrefValue> values;
    // Without a stored value the key is left out altogether, which tests a first start and not a
    // stored zero.
    if (stored) values["hijri_offset"] = *stored;
    SharedPrefs::setInstance(SharedPreferences::inMemory(values));
    DateTimeManager manager;
    int notified = 0;
    manager.addListener([&] { ++notified; });
    // Reads 0 until the queued load has run. The load then notifies once, even where the result is
    // still 0, as for the missing value or for 31.
    EXPECT_EQ(manager.hijriOffset(), 0);
    loop.runUntilIdle();
    EXPECT_EQ(manager.hijriOffset(), expected);
    EXPECT_EQ(notified, 1);
  }
}

TEST_F(DateTimeManagerTest, ListenersHearOfAChangeOnceItIsStored) {
  auto prefs = fileStore();
  SharedPrefs::setInstance(prefs);
  DateTimeManager manager;
  // Lets the first load finish before the listener is added, so its notification is not recorded
  // below.
  loop.runUntilIdle();

  std::vector<std::optional<int64_t>> onDisk;
  // The listener opens the file afresh instead of asking `prefs`, so it records what had reached
  // the disk at the moment of the notification. In the file the key carries the prefix "pref.".
  manager.addListener([&] { onDisk.push_back(platform::UserDefaults(prefs->path()).getInt("pref.hijri_offset")); });
  auto done = manager.setHijriOffset(3);
  EXPECT_EQ(manager.hijriOffset(), 3);  // memory first
  EXPECT_TRUE(onDisk.empty());
  loop.runUntilIdle();
  ASSERT_TRUE(done.isDone());
  done.get();
  EXPECT_EQ(onDisk, (std::vector<std::optional<int64_t>>{3}));
}

TEST_F(DateTimeManagerTest, TheToggleCycle) {
  struct Case {
    int64_t start, bound;
    std::vector<int64_t> steps;
  };
  // From 0 with bound 2 the offset steps down to -1 and -2, then wraps to 2 and comes back to 0
  // through 1. A start of -3 already lies below -2, so the first step goes to 2.
  const Case cases[] = {
      {0, 2, {-1, -2, 2, 1, 0}},
      {5, 2, {4, 3, 2, 1, 0, -1, -2, 2}},  // above the bound: one day at a time
      {-3, 2, {2}},                         // below it: straight to the bound
      {-9, 10, {-10, 10, 9}},               // the moon-sighting debug bound
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.start << " with bound " << c.bound);
    SharedPrefs::setInstance(SharedPreferences::inMemory({{"hijri_offset", c.start}}));
    DateTimeManager manager;
    loop.runUntilIdle();
    for (int64_t expected : c.steps) {
      auto step = manager.toggleHijriOffset(c.bound);
      // Each step is finished before the next begins, so memory and store can be compared after
      // every one.
      loop.runUntilIdle();
      step.get();
      EXPECT_EQ(manager.hijriOffset(), expected);
      EXPECT_EQ(SharedPrefs::instance().getInt("hijri_offset"), expected);
    }
  }
}

TEST_F(DateTimeManagerTest, WithoutAPreferenceStore) {
  std::vector<std::string> reported;
  // The load started by the constructor has no caller to receive its failure, so the error arrives
  // at the loop's handler. The explicit set below reports through its future instead.
  loop.setErrorHandler([&](std::exception_ptr e, const std::string&) {
    try {
      std::rethrow_exception(e);
    } catch (const core::StateError& error) {
      reported.push_back(error.message());
    }
  });
  DateTimeManager manager;
  int notified = 0;
  manager.addListener([&] { ++notified; });
  loop.runUntilIdle();
  EXPECT_EQ(reported, std::vector<std::string>{"SharedPrefs not initialized"});

  auto set = manager.setHijriOffset(1);
  loop.runUntilIdle();
  ASSERT_TRUE(set.hasError());
  try {
    set.get();
    ADD_FAILURE();
  } catch (const core::StateError& e) {
    EXPECT_EQ(e.message(), "SharedPrefs not initialized");
  }
  EXPECT_EQ(manager.hijriOffset(), 1);  // memory had changed
  EXPECT_EQ(notified, 0);
}

TEST_F(DateTimeManagerTest, AManagerGoneBeforeItsLoadIsLeftAlone) {
  // The inner scope ends the manager while its load is still queued, so the load runs with a
  // stored value to deliver and no one to take it.
  SharedPrefs::setInstance(SharedPreferences::inMemory({{"hijri_offset", int64_t{4}}}));
  { DateTimeManager manager; }
  loop.runUntilIdle();  // the queued load finds no manager and does nothing
}

}  // namespace
}  // namespace tessarin
