/*
 * Runs FcmCountryTopicManager against a fake topic client and checks two things: the order of the
 * client's calls, noted as "+topic" or "-topic", and what the preferences hold afterwards. The
 * fake and the preferences outlive restart(), which replaces just the manager's state, so a test
 * can tell what was remembered from what was done again. Failures and held answers are switched on
 * in the fake between syncs, and the loop's clock is moved by hand.
 */
#include "tessarin/backend/push/fcm_country_topic_manager.h"

#include <gtest/gtest.h>

#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin {
namespace {

// The push service's topics: calls recorded, failures and held answers on request.
class FakeTopicClient : public FcmTopicClient {
 public:
  runtime::Future<void> subscribe(std::string topic) override { return call("+" + topic); }
  runtime::Future<void> unsubscribe(std::string topic) override { return call("-" + topic); }

  std::vector<std::string> calls;
  std::set<std::string> failing;  // "+topic" or "-topic"
  bool hold = false;
  // One completer for each held call, in call order; the test answers them itself.
  std::vector<runtime::Completer<void>> held;

 private:
  runtime::Future<void> call(std::string what) {
    // Recorded before the outcome is chosen, so failed and held calls appear in the list too. A
    // failing topic answers at once even while hold is set.
    calls.push_back(what);
    if (failing.count(what)) return runtime::Future<void>::error(std::make_exception_ptr(std::runtime_error("offline")));
    if (hold) {
      held.emplace_back();
      return held.back().future();
    }
    return runtime::Future<void>::done();
  }
};

class CountryTopicTest : public testing::TelemetryTest {
 protected:
  void SetUp() override {
    TelemetryTest::SetUp();
    client = std::make_shared<FakeTopicClient>();
    FcmCountryTopicManager::resetForTesting(client);
  }
  void TearDown() override {
    // Work still queued runs out before the manager's state is replaced and the base fixture goes
    // down.
    loop.runUntilIdle();
    FcmCountryTopicManager::resetForTesting();
    TelemetryTest::TearDown();
  }
  void sync(std::optional<std::string> code) { await(FcmCountryTopicManager::syncForCountryCode(std::move(code))); }
  // A new process: the store is read again from the preferences.
  void restart() { FcmCountryTopicManager::resetForTesting(client); }
  std::shared_ptr<FakeTopicClient> client;
};

// A code is trimmed and lower-cased, then must be two ASCII letters: "\tUs\n" gives "us", while
// "d1" has a digit. "é" takes two bytes in UTF-8, so a check of the length alone would let it
// through.
TEST_F(CountryTopicTest, TopicNames) {
  struct Case {
    std::optional<std::string> code;
    std::optional<std::string> topic;
  } cases[] = {
      {" DE ", "qv_push_v2_country_de"}, {"fr", "qv_push_v2_country_fr"}, {"GBR", std::nullopt},
      {"d", std::nullopt},               {"d1", std::nullopt},            {std::nullopt, std::nullopt},
      {"\tUs\n", "qv_push_v2_country_us"}, {"é", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(FcmTopicSyncEngine::topicForCountry(c.code), c.topic) << c.code.value_or("(none)");
}

TEST_F(CountryTopicTest, TheStoredCodeIsSubscribedAloneAndTheLegacyTopicLeftOnce) {
  (void)prefs->setString("countryCode", " DE ");
  await(FcmCountryTopicManager::syncWithStoredCountryCode());
  EXPECT_EQ(client->calls, (std::vector<std::string>{"-all_users", "+qv_push_v2_country_de"}));
  EXPECT_EQ(prefs->getString(InMemoryFcmTopicStore::kSubscribedKey), "qv_push_v2_country_de");
  // The flag is stored as false, not removed; after the restart it tells that the legacy topic
  // needs no second call.
  EXPECT_EQ(prefs->getBool(InMemoryFcmTopicStore::kLegacyPendingKey), false);
  restart();
  client->calls.clear();
  sync("de");
  EXPECT_TRUE(client->calls.empty());  // subscribed already, legacy done: across the restart
}

// "GBR" names no topic, so the wanted set is empty: the subscribed topic is left and its key
// removed, not kept with an empty text.
TEST_F(CountryTopicTest, NoUsableCodeLeavesEveryCountryTopic) {
  sync("fr");
  client->calls.clear();
  sync("GBR");
  EXPECT_EQ(client->calls, (std::vector<std::string>{"-qv_push_v2_country_fr"}));
  EXPECT_FALSE(prefs->containsKey(InMemoryFcmTopicStore::kSubscribedKey));
}

// The new topic is subscribed before the old one is left. When the first step fails, the second is
// not tried, and the device keeps its "fr" topic.
TEST_F(CountryTopicTest, AFailedSubscriptionIsPendingAndTheOldTopicStays) {
  sync("fr");
  client->failing = {"+qv_push_v2_country_de"};
  sync("de");
  EXPECT_EQ(prefs->getString(InMemoryFcmTopicStore::kPendingDesiredKey), "qv_push_v2_country_de");
  EXPECT_EQ(prefs->getString(InMemoryFcmTopicStore::kSubscribedKey), "qv_push_v2_country_fr");
  // Back online, after a restart: the pending topic is subscribed, the old one left.
  restart();
  client->failing.clear();
  client->calls.clear();
  sync("de");
  EXPECT_EQ(client->calls, (std::vector<std::string>{"+qv_push_v2_country_de", "-qv_push_v2_country_fr"}));
  EXPECT_FALSE(prefs->containsKey(InMemoryFcmTopicStore::kPendingDesiredKey));
  EXPECT_EQ(prefs->getString(InMemoryFcmTopicStore::kSubscribedKey), "qv_push_v2_country_de");
}

TEST_F(CountryTopicTest, AFailedUnsubscriptionKeepsBothTopics) {
  sync("fr");
  client->failing = {"-qv_push_v2_country_fr"};
  sync("de");
  const InMemoryFcmTopicStore& s = *FcmCountryTopicManager::store();
  EXPECT_EQ(s.subscribedTopics, (std::set<std::string>{"qv_push_v2_country_de", "qv_push_v2_country_fr"}));
  EXPECT_EQ(s.pendingUnsubscribeTopics, (std::set<std::string>{"qv_push_v2_country_fr"}));
  // The key holds one name while the set holds two: "fr" sorts after "de" and is the one written.
  // Once the retry leaves "fr", the key changes to "de".
  EXPECT_EQ(prefs->getString(InMemoryFcmTopicStore::kSubscribedKey), "qv_push_v2_country_fr");  // sorts last
  EXPECT_EQ(prefs->getStringList(InMemoryFcmTopicStore::kPendingUnsubscribeKey), std::vector<std::string>{"qv_push_v2_country_fr"});
  client->failing.clear();
  sync("de");
  EXPECT_FALSE(prefs->containsKey(InMemoryFcmTopicStore::kPendingUnsubscribeKey));
  EXPECT_EQ(prefs->getString(InMemoryFcmTopicStore::kSubscribedKey), "qv_push_v2_country_de");
}

// Run one is "us", held in the fake. "fr", "de" and "it" arrive meanwhile; the last replaces the
// others, so run two is "it" and the count grows by 2, not 4. All four futures still complete.
TEST_F(CountryTopicTest, RequestsDuringASyncCollapseToOneMoreWithTheNewest) {
  sync("gb");
  int before = FcmCountryTopicManager::engine()->syncsRun();
  client->hold = true;
  client->calls.clear();
  auto first = FcmCountryTopicManager::syncForCountryCode("us");
  loop.runUntilIdle();
  ASSERT_EQ(client->held.size(), 1u);  // the subscription of "us" is on its way
  auto fr = FcmCountryTopicManager::syncForCountryCode("fr");
  auto de = FcmCountryTopicManager::syncForCountryCode("de");
  auto it = FcmCountryTopicManager::syncForCountryCode("it");
  // Switched off before the held call is answered, or the calls of the second run would be held as
  // well and the futures would not finish.
  client->hold = false;
  client->held[0].complete();
  loop.runUntilIdle();
  for (auto* f : {&first, &fr, &de, &it}) EXPECT_TRUE(f->isDone());
  EXPECT_EQ(FcmCountryTopicManager::engine()->syncsRun(), before + 2);
  EXPECT_EQ(client->calls, (std::vector<std::string>{"+qv_push_v2_country_us", "-qv_push_v2_country_gb",
                                                     "+qv_push_v2_country_it", "-qv_push_v2_country_us"}));
  EXPECT_EQ(prefs->getString(InMemoryFcmTopicStore::kSubscribedKey), "qv_push_v2_country_it");
}

// The waits follow one another: three seconds for the legacy topic, then three for the country
// topic, six in all. Both stay marked as pending for a later sync.
TEST_F(CountryTopicTest, ACallThatNeverAnswersCountsAsFailedAfterThreeSeconds) {
  client->hold = true;
  auto f = FcmCountryTopicManager::syncForCountryCode("de");
  loop.advance(core::Duration::seconds(3));  // the legacy topic
  loop.advance(core::Duration::seconds(3));  // the country topic
  ASSERT_TRUE(f.isDone());
  EXPECT_EQ(prefs->getBool(InMemoryFcmTopicStore::kLegacyPendingKey), true);
  EXPECT_EQ(prefs->getString(InMemoryFcmTopicStore::kPendingDesiredKey), "qv_push_v2_country_de");
  // These answers come after the sync has given up on them; TearDown then runs the loop until
  // nothing waits.
  for (auto& h : client->held) h.complete();
}

TEST_F(CountryTopicTest, WithoutThePreferenceStoreTheSyncFails) {
  platform::SharedPrefs::reset();
  auto f = FcmCountryTopicManager::syncForCountryCode("de");
  loop.runUntilIdle();
  // The call itself does not throw: the error sits in the future, and get() rethrows it.
  ASSERT_TRUE(f.hasError());
  EXPECT_THROW(f.get(), core::StateError);
}

}  // namespace
}  // namespace tessarin
