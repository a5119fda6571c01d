// The shortcuts catalogue over the fake remote client and an in-memory store: the built-ins on a
// first install, an empty remote list kept (not replaced by the built-ins), the raw text kept
// before parsing, one bad record failing the list, live updates, forceRefresh rethrowing, and
// records read and written with their language copies.

#include "tessarin/backend/managers/shortcuts_manager.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/vendors.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin {
namespace {

// Builds the text of one shortcut record, which the tests join into remote lists. A list goes to
// the fake server, is activated, and is then synced into the catalogue, whose results are read
// through getShortcuts, getRawJson and the prefs keys. The extra text is pasted in just before the
// closing brace, so it has to begin with its own comma, as in ,"displayOrder":9. The catalogue's
// state is static, so a reset in the middle of a test stands for a restart: memory is dropped
// while prefs stay.
std::string record(const std::string& id, bool active = true, const std::string& extra = "") {
  return R"({"id":")" + id + R"(","title":"T )" + id + R"(","subtitle":"S","url":"https://s.test/)" + id +
         R"(","iconType":"clock","isActive":)" + (active ? "true" : "false") + extra + "}";
}

class ShortcutsManagerTest : public testing::TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    ShortcutsManager::resetForTesting();
    await(platform::Vendors::startRemoteServices());
  }
  void TearDown() override {
    ShortcutsManager::resetForTesting();
    TelemetryTest::TearDown();
  }
  // The server's list, fetched and activated as the feature-flag manager does at start.
  void remoteList(const std::string& text) {
    // Setting the server's values is only half the work; fetchAndActivate must follow before
    // fetchAndSync can see them.
    remote->setServerValues({{ShortcutsManager::kRemoteKey, text}});
    await(remote->fetchAndActivate());
  }
  static std::vector<std::string> ids(const ShortcutsManager::List& list) {
    std::vector<std::string> out;
    for (const auto& s : list) out.push_back(s->id);
    return out;
  }
};

TEST_F(ShortcutsManagerTest, NothingRemoteOrStoredGivesTheFourBuiltInsUncached) {
  await(ShortcutsManager::init());
  auto list = ShortcutsManager::getShortcuts();
  EXPECT_EQ(ids(list), (std::vector<std::string>{"fajr_alarm", "tahajjud_alarm", "create_calendar",
                                                 "create_calendar_month"}));
  EXPECT_EQ(list[0], IosShortcut::fajrAlarm());  // the very same objects
  EXPECT_EQ(list[1], IosShortcut::tahajjudAlarm());
  EXPECT_EQ(list[3]->displayOrder, 4);
  // The built-ins are served without being written to the store, so they can't be mistaken later
  // for a list that came from the server.
  EXPECT_FALSE(prefs->getString(ShortcutsManager::kListKey));
  EXPECT_EQ(ShortcutsManager::getRawJson(), "No shortcuts data available");
}

TEST_F(ShortcutsManagerTest, AnEmptyOrAllInactiveRemoteListIsKeptEmpty) {
  for (std::string text : {std::string("[]"), "[" + record("a", false) + "]"}) {
    // Prefs carry over between the two rounds but the in-memory list must not, or the second would
    // start from the first one's result.
    ShortcutsManager::resetForTesting();
    remoteList(text);
    await(ShortcutsManager::fetchAndSync());
    EXPECT_EQ(prefs->getString(ShortcutsManager::kListKey), "[]") << text;
    // The raw text still holds the inactive record, while the stored list has it filtered out.
    EXPECT_EQ(prefs->getString(ShortcutsManager::kRawKey), text);
    EXPECT_TRUE(prefs->getString(ShortcutsManager::kLastFetchedKey));
    EXPECT_TRUE(ShortcutsManager::getShortcuts().empty()) << text;
  }
}

TEST_F(ShortcutsManagerTest, RemoteOrderIsKeptAndAMissingOrderIsThePosition) {
  // Here b keeps its 9 and still comes before a, so the list isn't sorted by displayOrder. With no
  // order of its own, a gets 2, its place counted from one after "off" is dropped.
  remoteList("[" + record("b", true, R"(,"displayOrder":9)") + "," + record("off", false) + "," +
             record("a") + "]");
  await(ShortcutsManager::fetchAndSync());
  auto list = ShortcutsManager::getShortcuts();
  EXPECT_EQ(ids(list), (std::vector<std::string>{"b", "a"}));
  EXPECT_EQ(list[0]->displayOrder, 9);
  EXPECT_EQ(list[1]->displayOrder, 2);
  // The store is read back without filtering again, after a restart.
  ShortcutsManager::resetForTesting();
  remote->setServerValues({});
  // Nothing calls init or fetchAndSync after the reset, so getShortcuts has to load the stored
  // list by itself.
  EXPECT_EQ(ids(ShortcutsManager::getShortcuts()), (std::vector<std::string>{"b", "a"}));
}

TEST_F(ShortcutsManagerTest, ABadListKeepsCacheAndStoreButItsRawText) {
  remoteList("[" + record("a") + "]");
  await(ShortcutsManager::fetchAndSync());
  auto storedBefore = prefs->getString(ShortcutsManager::kListKey);
  // The four cases are text that isn't JSON, an object instead of an array, a good record followed
  // by one with only an id, and a displayOrder given as a string. In the third, b is valid but
  // still must not get through.
  for (std::string bad :
       {std::string("not json"), std::string(R"({"id":"x"})"), "[" + record("b") + R"(,{"id":"c"}])",
        "[" + record("d", true, R"(,"displayOrder":"1")") + "]"}) {
    remoteList(bad);
    await(ShortcutsManager::fetchAndSync());
    EXPECT_EQ(ids(ShortcutsManager::getShortcuts()), std::vector<std::string>{"a"}) << bad;
    EXPECT_EQ(prefs->getString(ShortcutsManager::kListKey), storedBefore) << bad;
    // The stored raw text changes only with a list that parses, so it still matches the stored
    // list. getRawJson returns the newer bad text, which therefore lives in memory only.
    EXPECT_EQ(prefs->getString(ShortcutsManager::kRawKey), "[" + record("a") + "]");
    EXPECT_EQ(ShortcutsManager::getRawJson(), bad);
  }
  // An empty remote text changes nothing at all.
  remoteList("");
  // Empty text counts as no list at all, unlike "[]", which would empty the catalogue.
  await(ShortcutsManager::fetchAndSync());
  EXPECT_EQ(ids(ShortcutsManager::getShortcuts()), std::vector<std::string>{"a"});
}

TEST_F(ShortcutsManagerTest, LiveUpdatesSyncAndForceRefreshRethrows) {
  await(ShortcutsManager::init());
  remote->pushUpdate({{ShortcutsManager::kRemoteKey, "[" + record("live") + "]"}});
  // The sync after a pushed update is asynchronous, so the loop has to run before the list is
  // read.
  loop.runUntilIdle();
  EXPECT_EQ(ids(ShortcutsManager::getShortcuts()), std::vector<std::string>{"live"});

  remote->setServerValues({{ShortcutsManager::kRemoteKey, "[" + record("forced") + "]"}});
  // No fetchAndActivate comes before this call, so forceRefresh must do the fetching itself.
  await(ShortcutsManager::forceRefresh());
  EXPECT_EQ(ids(ShortcutsManager::getShortcuts()), std::vector<std::string>{"forced"});
  remote->clearServer();
  // With the server cleared the failure reaches the caller, and the last good list stays in place.
  EXPECT_TRUE(failureOf(ShortcutsManager::forceRefresh()));
  EXPECT_EQ(ids(ShortcutsManager::getShortcuts()), std::vector<std::string>{"forced"});
}

TEST_F(ShortcutsManagerTest, RawTextComesFromTheStoreAfterARestart) {
  remoteList("[" + record("a") + "]");
  await(ShortcutsManager::fetchAndSync());
  ShortcutsManager::resetForTesting();
  // The reset dropped the copy in memory, so the text comes from kRawKey before the "No shortcuts
  // data available" fallback is considered.
  EXPECT_EQ(ShortcutsManager::getRawJson(), "[" + record("a") + "]");
}

TEST_F(ShortcutsManagerTest, RecordsRoundTripWithTheirLanguageCopies) {
  auto json = core::Json::parse(record("x", true,
                                       R"(,"localized":{"de":{"title":"Wecker","subtitle":"Text"},)"
                                       R"("fr":{"title":"Seul"},"EN":{"title":"a","subtitle":"b"}})"));
  // The record has no displayOrder, so the second argument, 5, is used.
  IosShortcut s = IosShortcut::fromJson(json, 5);
  EXPECT_EQ(s.displayOrder, 5);
  EXPECT_EQ(s.forLanguage("de").title, "Wecker");
  // A language copy carries only title and subtitle; the order still comes from the base record.
  EXPECT_EQ(s.forLanguage("de").displayOrder, 5);
  EXPECT_EQ(s.forLanguage("fr").title, "T x");  // no French subtitle: no French copy
  // The entry under "EN" has both texts, yet asking for "en" gives the base title.
  EXPECT_EQ(s.forLanguage("en").title, "T x");
  IosShortcut back = IosShortcut::fromJson(s.toJson());
  EXPECT_EQ(back.toJson(), s.toJson());
  EXPECT_EQ(back.forLanguage("de").subtitle, "Text");
  // A shortcut without language copies leaves the key out instead of writing an empty object.
  EXPECT_FALSE(IosShortcut::fajrAlarm()->toJson().contains("localized"));
}

}  // namespace
}  // namespace tessarin
