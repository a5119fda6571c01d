/*
 * Tests the typed preferences and the process-wide SharedPrefs over the standard defaults file. A
 * write changes memory at once and reaches the file through the loop, so the tests run the loop
 * before they read a future or the file. A second store or a UserDefaults on the same file plays
 * another process and shows what is really stored. Keys carry the prefix "pref." in the file and
 * go without it in the preferences' own calls. Failures come from a fault hook, from damaged files
 * and from a child process that is killed.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/errors.h"
#include "platform/defaults_file.h"
#include "platform/paths.h"
#include "platform/shared_preferences.h"
#include "platform/user_defaults.h"
#include "runtime/loop.h"
#include "platform/tests/test_support.h"

namespace platform {
namespace {

using test::Child;
using test::LogCatcher;

class SharedPreferencesTest : public test::DataDirTest {
 protected:
  // The shared instance and the fault hook outlive a test. Left in place, they would hand the next
  // one an open store or a failing write.
  void TearDown() override {
    SharedPrefs::reset();
    DefaultsFile::setFaultHook(nullptr);
    test::DataDirTest::TearDown();
  }

  // Opening completes on the loop, so the loop runs before get(). The stores returned have
  // separate memories, which is why two of them can play two processes.
  std::shared_ptr<SharedPreferences> openPrefs() {
    auto f = SharedPreferences::open();
    loop.runUntilIdle();
    return f.get();
  }
  std::filesystem::path standardFile() const { return dataDir() / "Library/Preferences/standard.json"; }

  runtime::TestLoop loop;
};

TEST_F(SharedPreferencesTest, EveryTypeRoundTripsUnderThePrefPrefix) {
  auto prefs = openPrefs();
  std::vector<runtime::Future<bool>> writes;
  writes.push_back(prefs->setBool("onboardingComplete", true));
  // The largest int64 shows that integers do not pass through a double on their way to the file: a
  // double has 53 bits of precision and would round this to 9223372036854775808.
  writes.push_back(prefs->setInt("paramInt", 9223372036854775807));
  writes.push_back(prefs->setDouble("fajrAngle", 18.5));
  writes.push_back(prefs->setString("deviceID", "0f8b…"));
  // An empty string inside a list and an empty list both have to survive, the latter as a list and
  // not as an absent key.
  writes.push_back(prefs->setStringList("menstruationDates", {"2026-01-02", "", "2026-01-09"}));
  writes.push_back(prefs->setStringList("empty", {}));
  EXPECT_EQ(prefs->getInt("paramInt"), 9223372036854775807);  // memory at once
  loop.runUntilIdle();
  for (auto& w : writes) EXPECT_TRUE(w.get());

  auto again = openPrefs();
  EXPECT_EQ(again->getBool("onboardingComplete"), true);
  EXPECT_EQ(again->getInt("paramInt"), 9223372036854775807);
  EXPECT_EQ(again->getDouble("fajrAngle"), 18.5);
  EXPECT_EQ(again->getString("deviceID"), "0f8b…");
  EXPECT_EQ(again->getStringList("menstruationDates"), (std::vector<std::string>{"2026-01-02", "", "2026-01-09"}));
  EXPECT_EQ(again->getStringList("empty"), std::vector<std::string>{});
  EXPECT_EQ(again->getKeys().size(), 6u);
  EXPECT_FALSE(again->getBool("absent").has_value());

  // The host's standard store holds them with the prefix, as native code reads them.
  UserDefaults host(standardFile());
  EXPECT_EQ(host.getBool("pref.onboardingComplete"), true);
  EXPECT_EQ(host.getArray("pref.menstruationDates")->size(), 3u);
}

// A value of another type reads as absent, whoever stored it, with one warning naming the key
// until the key changes; the value itself stays.
TEST_F(SharedPreferencesTest, TypedReadOfAnotherTypeReadsAsAbsentWithOneWarning) {
  auto prefs = SharedPreferences::inMemory({{"hijri_offset", int64_t(1)}, {"name", std::string("x")}});
  LogCatcher logs;
  EXPECT_EQ(prefs->getInt("hijri_offset"), 1);
  EXPECT_EQ(prefs->getDouble("hijri_offset"), std::nullopt);
  EXPECT_EQ(prefs->getDouble("hijri_offset"), std::nullopt);
  EXPECT_EQ(prefs->getStringList("name"), std::nullopt);
  EXPECT_EQ(prefs->getBool("name"), std::nullopt);
  EXPECT_TRUE(std::holds_alternative<std::string>(*prefs->get("name")));
  EXPECT_TRUE(logs.contains(LogLevel::warning,
                            "Preference \"hijri_offset\" holds an int, not a double; read as absent"));
  // Warnings are counted by key and not by call or by type: two getDouble calls give one, and so
  // do getStringList and getBool on "name".
  EXPECT_EQ(logs.count("\"hijri_offset\""), 1);
  EXPECT_EQ(logs.count("\"name\""), 1);
  (void)prefs->setString("hijri_offset", "2");
  // The key now holds a string, so the int read fails in its turn. The change of the key has made
  // a new warning due, which brings the count to 2.
  EXPECT_EQ(prefs->getInt("hijri_offset"), std::nullopt);
  EXPECT_EQ(logs.count("\"hijri_offset\""), 2);
}

// A locked change sees what another process stored meanwhile and keeps it.
TEST_F(SharedPreferencesTest, AnUpdateChangesWhatTheFileHoldsNow) {
  // Runs the loop until the work behind f is done, then returns its result or rethrows what it
  // failed with.
  auto await = [&](auto f) {
    loop.runUntilIdle();
    return f.get();
  };
  auto mine = openPrefs();
  auto other = openPrefs();
  await(mine->setInt("note.mine", 1));
  await(other->setInt("note.other", 2));  // not in mine's memory
  EXPECT_FALSE(mine->containsKey("note.other"));
  std::vector<std::string> seen;
  // The callback is given what the file holds now, without the prefix: both notes, though mine
  // remembers one. What it leaves in the map becomes the content of the file and of mine's memory,
  // so the erased note is gone from both.
  EXPECT_TRUE(await(mine->update([&](std::map<std::string, PrefValue>& values) {
    for (const auto& [k, v] : values) seen.push_back(k);
    values.erase("note.other");
    values["note.claimed"] = PrefValue(int64_t(2));
  })));
  EXPECT_EQ(seen, (std::vector<std::string>{"note.mine", "note.other"}));
  EXPECT_EQ(mine->getInt("note.claimed"), 2);
  EXPECT_FALSE(mine->containsKey("note.other"));
  EXPECT_EQ(openPrefs()->getKeys(), (std::set<std::string>{"note.claimed", "note.mine"}));
  // An exception from the callback comes out of the future and abandons the change, so the file
  // keeps its two keys.
  EXPECT_THROW(await(mine->update([](std::map<std::string, PrefValue>&) { throw core::FormatError("no"); })),
               core::FormatError);
  EXPECT_EQ(openPrefs()->getKeys(), (std::set<std::string>{"note.claimed", "note.mine"}));
}

// One malformed value (a saved-mosques list holding a null) costs that value only: the place, the
// method, the switches and the other lists load, and nothing is set aside.
TEST_F(SharedPreferencesTest, OneMalformedValueLeavesTheOtherSettings) {
  // No store has been opened yet, so the directory has to be made here before the file can be
  // written.
  std::filesystem::create_directories(standardFile().parent_path());
  std::ofstream(standardFile()) << R"({"format":"zandrel-defaults","version":1,"values":{)"
                                << R"("pref.latitude":21.4225,"pref.cityName":"Makkah","pref.paramInt":3,)"
                                << R"("pref.fajrNotifications":true,"pref.masjid_saved_list_v1":["{{{",5,null],)"
                                << R"("pref.missed_fasting_days":["{}"],"host.key":{"$dict":{"a":1}}}})";
  LogCatcher logs;
  auto prefs = openPrefs();
  EXPECT_FALSE(prefs->setAsideFile());
  EXPECT_EQ(prefs->getDouble("latitude"), 21.4225);
  EXPECT_EQ(prefs->getString("cityName"), "Makkah");
  EXPECT_EQ(prefs->getInt("paramInt"), 3);
  EXPECT_EQ(prefs->getBool("fajrNotifications"), true);
  EXPECT_EQ(prefs->getStringList("missed_fasting_days"), std::vector<std::string>{"{}"});
  EXPECT_FALSE(prefs->containsKey("masjid_saved_list_v1"));
  EXPECT_TRUE(logs.contains(LogLevel::warning, "\"pref.masjid_saved_list_v1\""));
  // The value left out is not lost: it is kept in a separate file.
  EXPECT_TRUE(std::filesystem::exists(DefaultsFile::droppedValuesFile(standardFile())));
  // host.key has no prefix and is no preference, but it has to come through the same load
  // unharmed.
  EXPECT_TRUE(UserDefaults(standardFile()).getDictionary("host.key"));
}

TEST_F(SharedPreferencesTest, UseBeforeInitThrowsTheExactText) {
  SharedPrefs::reset();
  // Caught by hand because the message is checked as well as the type. ADD_FAILURE covers the case
  // that nothing is thrown.
  try {
    SharedPrefs::instance();
    ADD_FAILURE();
  } catch (const core::StateError& e) {
    EXPECT_EQ(e.message(), "SharedPrefs not initialized");
  }
  EXPECT_THROW(SharedPrefs::getValue("manualMode"), core::StateError);

  // Both calls come before the loop runs, so neither finds an instance ready, and both futures
  // still have to complete.
  auto a = SharedPrefs::init();
  auto b = SharedPrefs::init();  // shares the opening
  EXPECT_FALSE(SharedPrefs::isInitialized());
  loop.runUntilIdle();
  a.get();
  b.get();
  ASSERT_TRUE(SharedPrefs::isInitialized());
  auto* first = &SharedPrefs::instance();
  // An init after the first has finished must keep the instance, or references handed out earlier
  // would dangle.
  auto c = SharedPrefs::init();
  loop.runUntilIdle();
  c.get();
  EXPECT_EQ(&SharedPrefs::instance(), first);
  EXPECT_EQ(SharedPrefs::instance().path(), standardFile());
  EXPECT_FALSE(SharedPrefs::getValue("manualMode").has_value());
}

TEST_F(SharedPreferencesTest, ClearRemovesOnlyPreferencesAndHostKeysStay) {
  UserDefaults host(standardFile());
  ASSERT_TRUE(host.set("pref.flutter.legacy", "x"));
  ASSERT_TRUE(host.set("AppleLanguages", DefaultsValue::Array{"ar"}));
  ASSERT_TRUE(host.set("pref.blob", DefaultsValue::Data{1, 2}));  // no preference type: not seen
  LogCatcher logs;
  auto prefs = openPrefs();
  // The prefix is taken off once, so "pref.flutter.legacy" becomes "flutter.legacy" and keeps its
  // inner dot.
  EXPECT_EQ(prefs->getKeys(), (std::set<std::string>{"flutter.legacy"}));
  EXPECT_TRUE(logs.contains(LogLevel::warning, "blob"));
  // Both changes are queued before the loop runs and reach the file in this order, so afterClear
  // survives the clear. clear goes by the prefix: it takes pref.blob, which no preference can
  // read, and leaves AppleLanguages.
  auto cleared = prefs->clear();
  auto after = prefs->setBool("afterClear", true);
  loop.runUntilIdle();
  EXPECT_TRUE(cleared.get() && after.get());
  EXPECT_EQ(UserDefaults(standardFile()).keys(), (std::vector<std::string>{"AppleLanguages", "pref.afterClear"}));
}

TEST_F(SharedPreferencesTest, WritesQueueInOrderAndTheLastOneStands) {
  auto prefs = openPrefs();
  std::vector<runtime::Future<bool>> writes;
  // i runs from 0 to 49 and nothing reaches the loop in between, so a 49 in the file shows that no
  // earlier write landed after the last.
  for (int i = 0; i < 50; ++i) writes.push_back(prefs->setInt("counter", i));
  // Removing a key that was not there still counts as a success.
  writes.push_back(prefs->remove("gone"));
  auto flushed = prefs->flush();
  loop.runUntilIdle();
  for (auto& w : writes) EXPECT_TRUE(w.get());
  EXPECT_TRUE(flushed.get());
  EXPECT_EQ(UserDefaults(standardFile()).getInt("pref.counter"), 49);
}

TEST_F(SharedPreferencesTest, ReloadSeesTheHostsWritesAndKeepsChangesNotYetOnDisk) {
  auto prefs = openPrefs();
  UserDefaults host(standardFile());
  ASSERT_TRUE(host.set("pref.masjid_pending_taps", DefaultsValue::Array{"a"}));
  EXPECT_FALSE(prefs->containsKey("masjid_pending_taps"));
  auto mine = prefs->setString("mine", "1");  // in flight or queued while the reload reads
  // One change is made before the reload and one after it, both before the loop has run. If the
  // reload simply replaced memory with the content of the file, it could lose them.
  auto reload = prefs->reload();
  auto later = prefs->setString("later", "2");
  loop.runUntilIdle();
  reload.get();
  EXPECT_EQ(prefs->getStringList("masjid_pending_taps"), std::vector<std::string>{"a"});
  EXPECT_EQ(prefs->getString("mine"), "1");
  EXPECT_EQ(prefs->getString("later"), "2");
  EXPECT_TRUE(mine.get() && later.get());
}

// What a reader may keep: the stamp moves with every change of memory, a reload that brings
// nothing new leaves it, and no other store of the process ever shows the same one.
TEST_F(SharedPreferencesTest, TheChangeStampMovesWithMemoryAndBelongsToOneStore) {
  auto prefs = openPrefs();
  auto other = SharedPreferences::inMemory();
  EXPECT_NE(prefs->changeStamp(), other->changeStamp());
  uint64_t last = prefs->changeStamp();
  // Compares the stamp with the one seen last and then remembers it, so a call answers for the
  // steps since the call before. A stamp equal to the other store's counts as not moved and fails
  // the test.
  auto moved = [&] {
    uint64_t now = prefs->changeStamp();
    bool changed = now != last && now != other->changeStamp();
    last = now;
    return changed;
  };
  (void)prefs->setInt("a", 1);
  EXPECT_TRUE(moved());
  (void)prefs->remove("a");
  EXPECT_TRUE(moved());
  (void)prefs->clear();
  EXPECT_TRUE(moved());
  loop.runUntilIdle();
  EXPECT_FALSE(moved());  // the disk writes change nothing in memory
  // The clear has reached the file by now, so it holds just what memory holds and the reload finds
  // nothing new.
  auto reload = prefs->reload();
  loop.runUntilIdle();
  reload.get();
  EXPECT_FALSE(moved());
  ASSERT_TRUE(UserDefaults(standardFile()).set("pref.host", int64_t{2}));
  reload = prefs->reload();
  loop.runUntilIdle();
  reload.get();
  EXPECT_TRUE(moved());
}

TEST_F(SharedPreferencesTest, CorruptFileIsSetAsideNotSilentlyEmptied) {
  std::filesystem::create_directories(standardFile().parent_path());
  // The text breaks off inside "true", so the file as a whole is no JSON. Where one malformed
  // value costs that value, this costs the whole file, which is kept under another name for
  // rescue.
  std::ofstream(standardFile()) << "{\"format\": \"zandrel-defaults\", \"version\": 1, \"values\": {\"pref.a\": tru";
  LogCatcher logs;
  auto prefs = openPrefs();
  EXPECT_TRUE(prefs->getKeys().empty());
  ASSERT_TRUE(prefs->setAsideFile().has_value());
  EXPECT_TRUE(std::filesystem::exists(*prefs->setAsideFile()));
  EXPECT_TRUE(logs.contains(LogLevel::error, "Unreadable store standard.json"));
}

TEST_F(SharedPreferencesTest, FailedWriteCompletesFalseAndMemoryKeepsTheValue) {
  auto prefs = openPrefs();
  // Fails the step that would put the new file in the place of the old one, so the stored content
  // has to stay as it was.
  DefaultsFile::setFaultHook([](std::string_view stage) {
    if (stage == "rename") throw std::system_error(EIO, std::generic_category(), "injected");
  });
  LogCatcher logs;
  auto w = prefs->setBool("vibrateEnabled", false);
  loop.runUntilIdle();
  // A failed write is reported as false and not thrown. Memory and file now disagree: this store
  // still answers false for the key, while a fresh reader of the file does not find it.
  EXPECT_FALSE(w.get());
  EXPECT_EQ(prefs->getBool("vibrateEnabled"), false);
  EXPECT_TRUE(logs.contains(LogLevel::error, "Preference write failed"));
  EXPECT_FALSE(UserDefaults(standardFile()).contains("pref.vibrateEnabled"));
  // A lone 0xC3 starts a two-byte UTF-8 sequence that never ends. Such a string is refused in the
  // call itself, before memory changes, so the key stays absent.
  EXPECT_THROW((void)prefs->setString("bad", "\xc3"), core::ArgumentError);
  EXPECT_FALSE(prefs->containsKey("bad"));
}

// A writer killed at an arbitrary point of its writes leaves a store that opens, with the
// last round it reported as written (or a later one) in one piece.
TEST_F(SharedPreferencesTest, WriterKilledMidWriteLeavesAReadableStore) {
  constexpr size_t kPayload = 512 << 10;  // large, so that most kills land inside a write
  for (int attempt = 0; attempt < 3; ++attempt) {
    Child child({"prefs-writer", std::to_string(kPayload)});
    int64_t reported = 0;
    // Waits for 3, 4 and then 5 reported rounds, so that the three kills come at different points
    // of the child's work.
    for (int i = 0; i < 3 + attempt; ++i) {
      auto line = child.readLine();
      ASSERT_TRUE(line.has_value());
      reported = std::stoll(*line);
    }
    child.killHard();
    // Death by a signal is reported as 128 plus its number, 137 for SIGKILL. Another status would
    // mean that the child ended by itself and the attempt showed nothing.
    EXPECT_EQ(child.wait(), 128 + SIGKILL);

    LogCatcher logs;
    auto prefs = openPrefs();
    EXPECT_FALSE(prefs->setAsideFile().has_value());
    auto round = prefs->getInt("round");
    auto payload = prefs->getString("payload");
    ASSERT_TRUE(round && payload);
    // The child may have stored further rounds between its last line read here and the kill, so
    // the stored round can be higher than the reported one but not lower.
    EXPECT_GE(*round, reported);
    auto colon = payload->find(':');
    ASSERT_NE(colon, std::string::npos);
    // The payload is the round, a colon and kPayload copies of one letter chosen by the round:
    // round 3 gives "3:ddd…". A mix of two rounds would show as a wrong length or a second letter.
    // This round is compared with the reported one and not with the "round" key, as the two may
    // differ.
    int64_t payloadRound = std::stoll(payload->substr(0, colon));
    EXPECT_GE(payloadRound, reported);
    EXPECT_EQ(payload->size() - colon - 1, kPayload);
    EXPECT_EQ(payload->find_first_not_of(char('a' + payloadRound % 26), colon + 1), std::string::npos);
  }
}

}  // namespace
}  // namespace platform
