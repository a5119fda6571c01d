#pragma once
// The official-times store: the published timetables the user may need, kept on the device
// verified and current, for the whole app run. It owns the manifest and its sync with the
// service, one artifact state per published authority, the timetable files in the app group
// ("<sha256>.ott" under official-times/v1, read by the extensions), the pins in the
// preference store, and the serial queue that orders file placement, garbage collection and
// every write of the widget-data record, so that a file a written record names is never
// collected under it.
//
// The rest of the app sees a StoreReader: the AuthorityRegistry (each published authority with
// its downloaded data) and a change signal. Everything runs on the app's loop; only the full
// validation of a downloaded part runs on a worker. Errors are caught at the edge of each
// step, logged (source "official_times") and turned into a state-machine event.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_time.h"
#include "core/json_fwd.h"
#include "mirvex/src/coordinates.h"
#include "platform/atomic_file.h"
#include "platform/shared_preferences.h"
#include "runtime/change_notifier.h"
#include "runtime/future.h"
#include "runtime/future_utils.h"
#include "runtime/timer.h"
#include "tessarin/backend/official_times/artifact_state.h"
#include "tessarin/backend/official_times/authority_registry.h"
#include "tessarin/backend/official_times/manifest.h"
#include "tessarin/backend/official_times/manifest_sync.h"
#include "tessarin/backend/official_times/policy.h"
#include "tessarin/backend/official_times/source_decision.h"
#include "tessarin/backend/official_times/widget_block.h"
#include "tessarin/backend/official_times_store/official_times_client.h"

namespace tessarin {

// What the prayer-time manager hands over at each reconcile.
struct ReconcileInputs {
  OfficialTimesPolicy policy;
  mirvex::Coordinates coordinates;
  std::optional<std::string> countryCode;
  PrayerTimeSource source;
};

// The store as the app sees it.
class StoreReader {
 public:
  virtual ~StoreReader() = default;
  // The current registry; a new object each time it changes (SourceInputs compares it by
  // identity).
  virtual std::shared_ptr<const AuthorityRegistry> registry() const = 0;
  // Fires whenever registry() is replaced.
  virtual runtime::ChangeNotifier& changes() = 0;
};

// The reader without a store: no published authority (only the built-in one is offered) and
// a notifier that never fires.
class EmptyReader final : public StoreReader {
 public:
  std::shared_ptr<const AuthorityRegistry> registry() const override { return registry_; }
  runtime::ChangeNotifier& changes() override { return never_; }

 private:
  std::shared_ptr<const AuthorityRegistry> registry_ = std::make_shared<const AuthorityRegistry>();
  runtime::ChangeNotifier never_;
};

// The widget-data record: the item "widgetData" of the suite "group.com.zandrel", as text.
class AppGroupWidgetData {
 public:
  static constexpr std::string_view kKey = "widgetData";
  static constexpr std::string_view kSuite = "group.com.zandrel";
  // The stored text; nothing when absent, not text or unreadable.
  runtime::Future<std::optional<std::string>> read() const;
  // True once stored.
  runtime::Future<bool> write(std::string text) const;
};

// A part's bytes whose length and SHA-256 matched the manifest.
struct VerifiedBytes {
  std::shared_ptr<const std::string> bytes;
  std::string sha256;  // 64 lower-case hexadecimal digits

  static std::string sha256Hex(std::string_view bytes);
};

// The full check of a downloaded part: decodes and validates every row, and compares the
// header's authority and revision with the target's. Nothing when it passes.
std::optional<FetchFailure> validateArtifactBytes(const std::string& bytes, const std::string& authority,
                                                  int64_t revision);
// The same on a worker thread of its own. The bytes are shared with it read-only (a copy of
// megabytes is not free on the loop); nothing mutable is.
runtime::Future<std::optional<FetchFailure>> validateArtifactOffMainIsolate(std::shared_ptr<const std::string> bytes,
                                                                            std::string authority, int64_t revision);

class StoreOwner;

class OfficialTimesStore {
 public:
  OfficialTimesStore() = delete;

  using WidgetRecordBuilder = std::function<runtime::Future<core::Json>()>;

  struct Dependencies {
    std::function<core::DateTime()> clock;  // default: the loop's clock
    // default: validateArtifactOffMainIsolate
    std::function<runtime::Future<std::optional<FetchFailure>>(std::shared_ptr<const std::string> bytes,
                                                               std::string authority, int64_t revision)>
        validator;
    // default: runtime::Timer::run
    std::function<runtime::Timer(core::Duration delay, runtime::Task callback)> timer;
  };

  // Reads the store back: the manifest in force, every pin whose files still hash and decode
  // (each becomes Current; the rest are dropped with their pin keys), and deletes the leftover
  // temporary files, those no download of a running process holds. Fails when one of those
  // cannot be deleted (the app then works with an
  // EmptyReader). Without a client (no service address) the pinned files still serve and
  // nothing is ever fetched.
  static runtime::Future<std::shared_ptr<StoreOwner>> openOwner(std::optional<OfficialTimesClient> client,
                                                                std::string environment,
                                                                std::shared_ptr<platform::SharedPreferences> prefs,
                                                                std::filesystem::path directory,
                                                                Dependencies dependencies = {});

  // The one door for writes of "widgetData": through the owner's queue when `reader` is a
  // StoreOwner, else built and written at once. Completes once written; a failure of the
  // builder or of the write reaches the caller.
  static runtime::Future<void> writeWidgetData(StoreReader& reader, WidgetRecordBuilder builder);

  static std::string pinPrefsKey(std::string_view authority) { return tessarin::pinPrefsKey(authority); }

  // What garbage collection keeps: the pin of every state, and the hashes the stored record
  // names in its block and under "previousOfficialArtifacts".
  static std::set<std::string> retainedHashes(const std::map<std::string, ArtifactState, std::less<>>& states,
                                              std::optional<std::string_view> storedRecord);
  static std::vector<std::string> artifactsNamedBy(std::optional<std::string_view> record) {
    return tessarin::artifactsNamedBy(record);
  }
  static std::vector<std::string> previousArtifactsNamedBy(std::optional<std::string_view> record) {
    return tessarin::previousArtifactsNamedBy(record);
  }
};

class StoreOwner final : public runtime::ChangeNotifier,
                         public StoreReader,
                         public std::enable_shared_from_this<StoreOwner> {
 public:
  ~StoreOwner() override;

  std::shared_ptr<const AuthorityRegistry> registry() const override { return registry_; }
  runtime::ChangeNotifier& changes() override { return *this; }

  // Keeps the inputs as the latest, fetches the manifest when due (joining a fetch in flight)
  // and brings every authority to its target. Completes when the targets are applied;
  // downloads go on after it.
  runtime::Future<void> reconcile(ReconcileInputs inputs);
  // Fires the retries that fell due while the app was away, then reconciles.
  runtime::Future<void> onForeground(ReconcileInputs inputs);
  // See OfficialTimesStore::writeWidgetData.
  runtime::Future<void> writeWidgetData(OfficialTimesStore::WidgetRecordBuilder builder);

  ArtifactState stateOf(std::string_view authority) const;
  const std::optional<Manifest>& manifest() const { return gate_.current(); }
  const ManifestSync& syncState() const { return sync_; }
  const std::filesystem::path& directory() const { return directory_; }
  bool canFetch() const { return client_.has_value(); }
  // Completes when every queued task so far has run (tests, the benchmark).
  runtime::Future<void> whenQueueIdle() const { return queueTail_; }
  // Downloads in flight.
  size_t downloadsInFlight() const { return downloads_.size(); }

  // Cancels every pending retry timer and disposes the notifier; work still in flight ends
  // without touching the state.
  void dispose() override;

 protected:
  std::string debugName() const override { return "StoreOwner"; }

 private:
  friend class OfficialTimesStore;
  struct Opened;
  StoreOwner(std::filesystem::path directory, std::shared_ptr<platform::SharedPreferences> prefs,
             std::optional<OfficialTimesClient> client, std::string environment,
             OfficialTimesStore::Dependencies dependencies, Opened opened);

  core::DateTime now() const { return clock_(); }
  bool manifestDue() const;
  bool storedManifestStale() const;
  runtime::Future<void> fetchManifest();
  void recordManifestFetch();
  void syncMoved(const ManifestSyncEvent& event);
  void applyTargets();
  bool isNeeded(const ManifestAuthority& authority) const;

  void feed(const std::string& authority, const ArtifactEvent& event);
  void run(const std::string& authority, const ArtifactEffect& effect);
  void publish();
  void scheduleRetry(const std::string& authority, core::DateTime retryAt);
  void cancelRetry(const std::string& authority);

  bool isCurrent(const std::string& authority, const ArtifactTarget& target) const;
  runtime::Future<void> download(std::string authority, ArtifactTarget target);
  void fail(const std::string& authority, const ArtifactTarget& target, FetchFailure failure);
  void place(const std::string& authority, const ArtifactTarget& target, const std::vector<VerifiedBytes>& parts,
             const std::vector<std::shared_ptr<platform::TemporaryFile>>& temporaries);
  runtime::Future<void> collectGarbage();

  // Runs `task` after every task queued before it, whatever their outcome.
  runtime::Future<void> enqueue(std::function<runtime::Future<void>()> task);

  std::optional<std::string> readText(const std::string& key) const;
  std::optional<int64_t> readInt(const std::string& key) const;

  const std::filesystem::path directory_;
  std::shared_ptr<platform::SharedPreferences> prefs_;
  std::optional<OfficialTimesClient> client_;
  AppGroupWidgetData widgetData_;
  const std::string environment_;
  std::function<core::DateTime()> clock_;
  OfficialTimesStore::Dependencies dependencies_;
  ManifestGate gate_;
  std::map<std::string, ArtifactState, std::less<>> states_;
  std::map<std::string, Downloaded, std::less<>> downloaded_;
  std::map<std::string, runtime::Timer, std::less<>> retryTimers_;
  std::map<uint64_t, runtime::Future<void>> downloads_;
  uint64_t nextDownload_ = 0;
  std::shared_ptr<const AuthorityRegistry> registry_;
  std::optional<ReconcileInputs> latest_;
  runtime::Future<void> queueTail_ = runtime::Future<void>::done();
  runtime::SingleFlight<void> manifestFetch_;
  ManifestSync sync_ = NotSyncedThisSession{};
  bool dirty_ = false;
};

}  // namespace tessarin
