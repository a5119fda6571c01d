#pragma once
// The device's one country push topic ("qv_push_v2_country_<cc>") at the push service, so that
// campaigns can go to one country's users. The old all-users topic is left once. Subscriptions
// that fail are remembered (the pending fields, kept in the preferences) and retried at the
// next sync, across restarts. Syncs run one after another on a chain; requests made while one
// runs collapse, and only the newest code is applied next.
//
// Loop-bound; the store, the engine and the client are made once per process, at the first sync.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "core/duration.h"
#include "runtime/future.h"

namespace tessarin {

class FcmTopicClient {
 public:
  virtual ~FcmTopicClient() = default;
  virtual runtime::Future<void> subscribe(std::string topic) = 0;
  virtual runtime::Future<void> unsubscribe(std::string topic) = 0;
};

// Over the platform's push-messaging client.
class FirebaseFcmTopicClient : public FcmTopicClient {
 public:
  runtime::Future<void> subscribe(std::string topic) override;
  runtime::Future<void> unsubscribe(std::string topic) override;
};

struct InMemoryFcmTopicStore {
  std::set<std::string> subscribedTopics;
  std::set<std::string> pendingUnsubscribeTopics;
  std::optional<std::string> pendingDesiredTopic;
  bool legacyUnsubscribePending = true;

  static constexpr const char* kSubscribedKey = "fcm_subscribed_country_topic_v2";
  static constexpr const char* kPendingDesiredKey = "fcm_pending_desired_country_topic_v2";
  static constexpr const char* kPendingUnsubscribeKey = "fcm_pending_unsubscribe_country_topics_v2";
  static constexpr const char* kLegacyPendingKey = "fcm_pending_legacy_topic_unsubscribe_v2";

  // From the preferences (throws "SharedPrefs not initialized" before they are ready).
  static InMemoryFcmTopicStore load();
  runtime::Future<void> persist() const;
};

class FcmTopicSyncEngine {
 public:
  static constexpr const char* kTopicPrefix = "qv_push_v2_country_";
  static constexpr const char* kLegacyTopic = "all_users";
  static constexpr core::Duration kOperationTimeout = core::Duration::seconds(3);

  FcmTopicSyncEngine(std::shared_ptr<FcmTopicClient> client, std::shared_ptr<InMemoryFcmTopicStore> store);

  // The topic of a code: trimmed, lower-cased, exactly two letters a-z; else none.
  static std::optional<std::string> topicForCountry(const std::optional<std::string>& code);

  // Completes once a run has applied this request or a newer one.
  runtime::Future<void> syncForCountryCode(std::optional<std::string> code);
  int syncsRun() const { return syncs_; }

 private:
  runtime::Future<void> drainAfter(runtime::Future<void> previous);
  runtime::Future<void> syncOnce(std::optional<std::string> code);
  runtime::Future<bool> attempt(bool subscribe, const std::string& topic);

  std::shared_ptr<FcmTopicClient> client_;
  std::shared_ptr<InMemoryFcmTopicStore> store_;
  runtime::Future<void> tail_ = runtime::Future<void>::done();
  std::optional<std::string> latest_;
  bool waiting_ = false;
  int syncs_ = 0;
};

class FcmCountryTopicManager {
 public:
  // With the preference "countryCode", which may be absent.
  static runtime::Future<void> syncWithStoredCountryCode();
  static runtime::Future<void> syncForCountryCode(std::optional<std::string> code);
  // The process's engine, when one was made.
  static FcmTopicSyncEngine* engine();
  static const InMemoryFcmTopicStore* store();
  // Forgets the process's store and engine; the next sync makes them with `client` (null: the
  // push-messaging client's).
  static void resetForTesting(std::shared_ptr<FcmTopicClient> client = nullptr);
};

}  // namespace tessarin
