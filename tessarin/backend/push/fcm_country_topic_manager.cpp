/*
 * Keeps the device's push topic in step with a country code. The manager loads the store from the
 * preferences at the first sync, hands it to one engine for the process, and writes it back after
 * each sync that completes. The engine turns the code into a topic name, joins that topic first
 * and leaves old ones afterwards, recording in the store what failed. A failed or slow call to the
 * push service becomes a false result, not an exception, so the outcome can still be saved.
 */
#include "tessarin/backend/push/fcm_country_topic_manager.h"

#include <algorithm>
#include <vector>

#include "platform/push_messaging.h"
#include "platform/shared_preferences.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"

namespace tessarin {

namespace {

bool isCountryTopic(const std::string& t) { return t.rfind(FcmTopicSyncEngine::kTopicPrefix, 0) == 0; }

struct Process {
  std::shared_ptr<FcmTopicClient> client;
  std::shared_ptr<InMemoryFcmTopicStore> store;
  std::unique_ptr<FcmTopicSyncEngine> engine;
};

Process& process() {
  static Process p;
  return p;
}

}  // namespace

runtime::Future<void> FirebaseFcmTopicClient::subscribe(std::string topic) {
  return platform::Vendors::push().subscribeToTopic(std::move(topic));
}

runtime::Future<void> FirebaseFcmTopicClient::unsubscribe(std::string topic) {
  return platform::Vendors::push().unsubscribeFromTopic(std::move(topic));
}

// --- the store ---

InMemoryFcmTopicStore InMemoryFcmTopicStore::load() {
  auto& prefs = platform::SharedPrefs::instance();
  InMemoryFcmTopicStore s;
  // A saved value without the country prefix is ignored, so it doesn't count as a subscription.
  if (auto t = prefs.getString(kSubscribedKey); t && isCountryTopic(*t)) s.subscribedTopics.insert(*t);
  s.pendingDesiredTopic = prefs.getString(kPendingDesiredKey);
  if (auto l = prefs.getStringList(kPendingUnsubscribeKey)) s.pendingUnsubscribeTopics.insert(l->begin(), l->end());
  // With nothing saved the legacy topic counts as still to be left, so a first run tries it once
  // and repeats only after a failure.
  s.legacyUnsubscribePending = prefs.getBool(kLegacyPendingKey).value_or(true);
  return s;
}

runtime::Future<void> InMemoryFcmTopicStore::persist() const {
  auto& prefs = platform::SharedPrefs::instance();
  std::vector<std::string> country;
  for (const auto& t : subscribedTopics) {
    if (isCountryTopic(t)) country.push_back(t);  // a std::set: already ascending
  }
  std::vector<runtime::Future<bool>> writes;
  // An empty value removes its key, which load reads back as none.
  writes.push_back(country.empty() ? prefs.remove(kSubscribedKey) : prefs.setString(kSubscribedKey, country.back()));
  writes.push_back(pendingDesiredTopic ? prefs.setString(kPendingDesiredKey, *pendingDesiredTopic)
                                       : prefs.remove(kPendingDesiredKey));
  writes.push_back(pendingUnsubscribeTopics.empty()
                       ? prefs.remove(kPendingUnsubscribeKey)
                       : prefs.setStringList(kPendingUnsubscribeKey, std::vector<std::string>(pendingUnsubscribeTopics.begin(),
                                                                                              pendingUnsubscribeTopics.end())));
  writes.push_back(prefs.setBool(kLegacyPendingKey, legacyUnsubscribePending));
  for (auto& w : writes) co_await w;
}

// --- the engine ---

FcmTopicSyncEngine::FcmTopicSyncEngine(std::shared_ptr<FcmTopicClient> client, std::shared_ptr<InMemoryFcmTopicStore> store)
    : client_(std::move(client)), store_(std::move(store)) {}

// Works on ASCII by hand, so the locale has no say: " US " becomes "us" and then
// "qv_push_v2_country_us", while "USA" or "u1" gives none.
std::optional<std::string> FcmTopicSyncEngine::topicForCountry(const std::optional<std::string>& code) {
  if (!code) return std::nullopt;
  std::string c = *code;
  auto space = [](unsigned char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\f' || ch == '\v'; };
  while (!c.empty() && space(c.front())) c.erase(c.begin());
  while (!c.empty() && space(c.back())) c.pop_back();
  std::transform(c.begin(), c.end(), c.begin(), [](unsigned char ch) { return char(ch >= 'A' && ch <= 'Z' ? ch + 32 : ch); });
  if (c.size() != 2 || !std::all_of(c.begin(), c.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; })) return std::nullopt;
  return std::string(kTopicPrefix) + c;
}

// Overwrites the request that is still waiting and adds a drain to the chain. If "de" and then
// "fr" arrive while "us" is syncing, the running drain goes on with "fr", "de" is skipped, and the
// later drains find nothing to do.
runtime::Future<void> FcmTopicSyncEngine::syncForCountryCode(std::optional<std::string> code) {
  latest_ = std::move(code);
  waiting_ = true;
  tail_ = drainAfter(tail_);
  return tail_;
}

runtime::Future<void> FcmTopicSyncEngine::drainAfter(runtime::Future<void> previous) {
  try {
    // A failure of the earlier run belongs to its own caller and must not stop this one.
    co_await previous;
  } catch (...) {
  }
  while (waiting_) {
    std::optional<std::string> code = std::move(latest_);
    latest_.reset();
    // Cleared before the sync starts, so a request that arrives during it sets the flag again and
    // the loop takes another turn. The flag is separate from latest_ because an absent code is a
    // request too.
    waiting_ = false;
    co_await syncOnce(std::move(code));
  }
}

runtime::Future<bool> FcmTopicSyncEngine::attempt(bool subscribe, const std::string& topic) {
  // The client and topic are passed by value, so the call keeps its own copies if it is still
  // running when the timeout gives up on it.
  auto call = [](std::shared_ptr<FcmTopicClient> client, bool subscribe, std::string topic) -> runtime::Future<bool> {
    try {
      co_await (subscribe ? client->subscribe(topic) : client->unsubscribe(topic));
      co_return true;
    } catch (...) {
      co_return false;
    }
  };
  // A timeout counts as a failure even if the service carries out the request later; the next sync
  // then asks again.
  co_return co_await runtime::withTimeout(call(client_, subscribe, topic), kOperationTimeout, false);
}

// With "us" held and "de" wanted, it joins "de" and then leaves "us". Without a valid code nothing
// is joined and the held country topics are left.
runtime::Future<void> FcmTopicSyncEngine::syncOnce(std::optional<std::string> code) {
  ++syncs_;
  InMemoryFcmTopicStore& s = *store_;
  if (s.legacyUnsubscribePending) s.legacyUnsubscribePending = !co_await attempt(false, kLegacyTopic);
  std::optional<std::string> wanted = topicForCountry(code);
  if (wanted && !s.subscribedTopics.count(*wanted)) {
    if (!co_await attempt(true, *wanted)) {
      // Returns before any country topic is left, so a failed switch keeps the old subscription.
      // The retry comes from the topic still being absent from subscribedTopics.
      s.pendingDesiredTopic = wanted;
      co_return;
    }
    s.subscribedTopics.insert(*wanted);
    s.pendingDesiredTopic.reset();
  } else if (wanted && s.pendingDesiredTopic == wanted) {
    s.pendingDesiredTopic.reset();
  }
  // Copied to a vector because the loop below changes both sets while it runs.
  std::vector<std::string> candidates(s.pendingUnsubscribeTopics.begin(), s.pendingUnsubscribeTopics.end());
  for (const auto& t : s.subscribedTopics) {
    if (isCountryTopic(t) && t != wanted && std::find(candidates.begin(), candidates.end(), t) == candidates.end()) {
      candidates.push_back(t);
    }
  }
  for (const auto& t : candidates) {
    if (co_await attempt(false, t)) {
      s.subscribedTopics.erase(t);
      s.pendingUnsubscribeTopics.erase(t);
    } else {
      // A topic that could not be left still counts as subscribed, and being pending puts it among
      // the candidates next time.
      s.subscribedTopics.insert(t);
      s.pendingUnsubscribeTopics.insert(t);
    }
  }
}

// --- the manager ---

runtime::Future<void> FcmCountryTopicManager::syncWithStoredCountryCode() {
  return syncForCountryCode(platform::SharedPrefs::instance().getString("countryCode"));
}

runtime::Future<void> FcmCountryTopicManager::syncForCountryCode(std::optional<std::string> code) {
  Process& p = process();
  if (!p.engine) {
    p.store = std::make_shared<InMemoryFcmTopicStore>(InMemoryFcmTopicStore::load());
    // A client given to resetForTesting is kept; the real one is made only when there is none.
    if (!p.client) p.client = std::make_shared<FirebaseFcmTopicClient>();
    p.engine = std::make_unique<FcmTopicSyncEngine>(p.client, p.store);
  }
  // Held locally, so persist writes the store this sync began with.
  std::shared_ptr<InMemoryFcmTopicStore> store = p.store;
  co_await p.engine->syncForCountryCode(std::move(code));
  co_await store->persist();
}

FcmTopicSyncEngine* FcmCountryTopicManager::engine() { return process().engine.get(); }
const InMemoryFcmTopicStore* FcmCountryTopicManager::store() { return process().store.get(); }

void FcmCountryTopicManager::resetForTesting(std::shared_ptr<FcmTopicClient> client) {
  process().engine.reset();
  process().store.reset();
  process().client = std::move(client);
}

}  // namespace tessarin
