#pragma once
// The app-wide, durable queue of mosque reports. A report is held for 5 seconds (it can be
// undone, replaced by a newer answer to the same fact, or refined in place), then posted, one
// at a time, and retried with a growing back-off (30 s doubling to 900 s, or the service's
// retry-after of a second or more) until the service takes it, refuses it for good, or it is
// 7 days old. Beside the queue: receipts, this installation's last stance on each fact of each
// mosque for 7 days, and in memory only the 32 most recent reports with the links from each
// to its amended copy.
//
// Stored: "masjid_report_outbox_v1" (the queue), "masjid_report_receipts_v1" and
// "masjid_report_reporter_v1" (22 URL-safe base64 characters from 16 secure random bytes, made
// on first use). Only the drain sends, so at most one request is in flight. Logs under
// "[MasjidReports]". Created once by the root view and started with init(); loop-bound.
//
// Other processes keep the same queue (a second run of the app, the host's commands): every
// change is made to what the store holds at that moment, under its lock, and what the store then
// holds becomes this outbox's state; the drain marks the entry it posts with its sender
// ("sending": the process's identity, process_identity.h) before the post and clears it after,
// so no other process posts it meanwhile; a mark whose process has ended (its liveness file no
// longer held, held_lock.h) is void.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/duration.h"
#include "core/json_fwd.h"
#include "platform/shared_preferences.h"
#include "runtime/change_notifier.h"
#include "runtime/future.h"
#include "runtime/timer.h"
#include "tessarin/services/masjid/masjid_report.h"

namespace tessarin {

class MasjidTimesClient;

struct MasjidReportOutboxOptions {
  std::function<int64_t()> nowMs{};                  // default: the clock, in ms
  std::function<std::string(size_t)> randomBytes{};  // default: the system's secure source
  // Who marks the entries it posts: the process's identity, to which tests add "/<name>" for
  // two outboxes of one process. A mark counts while the process before the "/" is live.
  std::string sender{};
};

class MasjidReportOutbox : public runtime::ChangeNotifier {
 public:
  static constexpr const char* kQueueKey = "masjid_report_outbox_v1";
  static constexpr const char* kReceiptsKey = "masjid_report_receipts_v1";
  static constexpr const char* kReporterKey = "masjid_report_reporter_v1";
  static constexpr const char* kLogCategory = "[MasjidReports]";
  static constexpr int64_t kHoldMs = 5'000;
  static constexpr int64_t kKeepMs = 604'800'000;  // 7 days
  static constexpr size_t kRecent = 32;

  using Options = MasjidReportOutboxOptions;

  // Reads the stored queue and receipts (unreadable parts count as empty).
  MasjidReportOutbox(std::shared_ptr<MasjidTimesClient> client, std::shared_ptr<platform::SharedPreferences> prefs,
                     Options options = {});
  ~MasjidReportOutbox() override;

  runtime::Future<PendingReport> submit(MasjidReport report);
  // True when the report was still queued and held, and is now withdrawn.
  runtime::Future<bool> undo(std::string reportId);
  // Refines the latest report of the id's chain: in place while it is held, else as a linked
  // copy (none for a note, or when a newer report answered the same fact since).
  runtime::Future<std::optional<PendingReport>> amend(std::string reportId, ReportRefinements refinements);

  struct Held {
    core::Duration left;
    std::string reportId;
  };
  // The newest held report of the mosque that is not a copy.
  std::optional<Held> newestHeldFor(const std::string& masjidId) const;
  // The mosque's stances by fact for a day: receipts of the last 7 days that stand or are of
  // that day (the last one of a fact wins).
  std::map<std::string, ReportStance> receiptsFor(const std::string& masjidId, const std::string& day) const;
  // The claim of the first such receipt of `fact`; JSON null when there is none.
  core::Json receiptClaimFor(const std::string& masjidId, const std::string& day, const std::string& fact) const;

  // Runs the drain unless one runs; completes when the running drain ends.
  runtime::Future<void> flush();
  // Once: follows the app's lifecycle (a resume flushes) and flushes.
  void init();
  void dispose() override;

  // The queue as it stands, for the host and the developer tools.
  struct QueuedReport {
    std::string id;
    std::shared_ptr<const core::Json> wire;  // exactly as it will be sent
    std::optional<std::string> stanceKey;
    int64_t queued = 0, heldUntil = 0, notBefore = 0, attempts = 0;
    bool copy = false;
  };
  std::vector<QueuedReport> queue() const;
  // The delay after `attempts` failed attempts: 30 s doubling, at most 900 s.
  static core::Duration backoff(int64_t attempts);

 protected:
  std::string debugName() const override { return "MasjidReportOutbox"; }

 private:
  struct Receipt {
    std::string id, fact, stance;
    bool standing = false;
    std::string day;
    int64_t at = 0;
    std::shared_ptr<const core::Json> claim;  // null when none
  };
  struct Entry {
    QueuedReport q;
    std::optional<Receipt> prior;
    std::optional<std::string> sender;  // the drain posting it now
  };
  using Receipts = std::vector<std::pair<std::string, Receipt>>;  // by stance key, in order
  // The stored state: the queue and the receipts by mosque id, in order.
  struct Book {
    std::vector<Entry> queue;
    std::vector<std::pair<std::string, Receipts>> receipts;
    Receipts& receiptsOf(const std::string& masjidId);
    const Receipts* findReceipts(const std::string& masjidId) const;
    // Puts the entry's prior receipt back and rebases later priors on it.
    void withdraw(const Entry& entry);
    // The labels of the entries dropped unsent; whether anything was pruned.
    bool prune(int64_t cutoff, std::vector<std::string>& dropped);
  };
  struct Enqueued;

  int64_t now() const { return options_.nowMs(); }
  runtime::Future<std::string> reporter();
  // The entry and receipt of `report`, made here; Book-side: enqueue() below.
  std::shared_ptr<const Enqueued> prepare(const MasjidReport& report, const std::string& reporter, bool copy) const;
  // In the book: replaces the held entry of the same fact (its id in `replaced`) and appends.
  static void enqueue(Book& book, const Enqueued& e, std::optional<std::string>& replaced);
  void remember(const MasjidReport& report);
  void forget(const std::string& id);
  // One locked read-modify-write of the stored queue and receipts: `edit` runs on the stored
  // book (on the store's worker: it touches only what it was given), the result is written and
  // becomes this outbox's.
  runtime::Future<void> change(std::function<void(Book&)> edit);
  static Book bookOf(const std::map<std::string, platform::PrefValue>& values);
  static void store(const Book& book, std::map<std::string, platform::PrefValue>& values);
  // Marked by a sender other than `sender` whose process still runs.
  static bool claimedByAnother(const Entry& e, const std::string& sender);
  void schedule();
  void arm(core::Duration delay);
  runtime::Future<void> drain();

  std::shared_ptr<MasjidTimesClient> client_;
  std::shared_ptr<platform::SharedPreferences> prefs_;
  Options options_;
  Book book_;
  std::vector<std::pair<std::string, MasjidReport>> recent_;
  std::map<std::string, std::string> links_;
  runtime::Timer timer_;
  std::vector<std::shared_ptr<runtime::Completer<void>>> drainWaiters_;
  bool draining_ = false, started_ = false, disposed_ = false;
  runtime::ChangeNotifier::ListenerId lifecycleListener_ = 0;
};

}  // namespace tessarin
