/*
 * Keeps the user's mosque reports in a stored queue and posts them one after another, each held
 * back for a while during which it can be undone, replaced or refined. A Book joins that queue
 * with receipts, which remember by mosque and stance key what the user last said and outlive
 * delivery. submit(), undo(), amend() and drain() alter it through change(), which edits what the
 * store holds and then copies the outcome to book_, where the readers look. init(), a return to
 * the foreground and a timer all lead through flush() to a single drain loop.
 */
#include "tessarin/backend/managers/masjid/masjid_report_outbox.h"

#include <algorithm>

#include "core/date_time.h"
#include "core/json.h"
#include "platform/app_lifecycle.h"
#include "platform/base64.h"
#include "platform/crypto.h"
#include "platform/held_lock.h"
#include "platform/process_identity.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "runtime/scope.h"
#include "tessarin/services/masjid/masjid_times_client.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

using core::Json;


// Used for log lines: only the fact and the stance are named, and a missing field gives an empty
// word.
std::string label(const Json& wire) {
  return wire.value("fact", std::string()) + " " + wire.value("stance", std::string());
}

std::string masjidOf(const Json& wire) { return wire.value("masjid_id", std::string()); }

}  // namespace

// Doubles from 30 s with the number of failed attempts: 1 gives 30, 2 gives 60, 5 gives 480, and 6
// gives 960, cut to 900. The clamp keeps the shift within 0 to 5, so a stored count of 0 or a huge
// one still gives a valid delay.
core::Duration MasjidReportOutbox::backoff(int64_t attempts) {
  int64_t shift = std::clamp<int64_t>(attempts - 1, 0, 5);
  return core::Duration::seconds(std::min<int64_t>(30LL << shift, 900));
}

// Each option left empty gets its working default. The two stored values are read here, so the
// readers answer from the last run's state before init() starts any delivery.
MasjidReportOutbox::MasjidReportOutbox(std::shared_ptr<MasjidTimesClient> client,
                                       std::shared_ptr<platform::SharedPreferences> prefs, Options options)
    : client_(std::move(client)), prefs_(std::move(prefs)), options_(std::move(options)) {
  if (!prefs_) prefs_ = platform::SharedPrefs::shared();  // throws "SharedPrefs not initialized"
  if (!options_.nowMs) options_.nowMs = [] { return core::DateTime::now().millisecondsSinceEpoch(); };
  if (!options_.randomBytes) options_.randomBytes = [](size_t n) { return platform::randomBytes(n); };
  if (options_.sender.empty()) options_.sender = platform::processIdentity();
  std::map<std::string, platform::PrefValue> values;
  for (const char* key : {kQueueKey, kReceiptsKey}) {
    if (auto v = prefs_->get(key)) values.emplace(key, std::move(*v));
  }
  book_ = bookOf(values);
}

MasjidReportOutbox::~MasjidReportOutbox() {
  if (!isDisposed()) dispose();
}

// Callers still waiting on flush() are completed here, since the drain loop they wait for may not
// get to its end. The lifecycle listener exists only after init(), hence the check of started_.
void MasjidReportOutbox::dispose() {
  if (disposed_) return;
  disposed_ = true;
  timer_.cancel();
  if (started_) platform::AppLifecycle::instance().removeListener(lifecycleListener_);
  for (auto& w : drainWaiters_) w->complete();
  drainWaiters_.clear();
  ChangeNotifier::dispose();
}

// --- stored state ---

namespace {

// Accepts a stored receipt only when each required field has its type and the stance is a known
// name, so readReceipt can convert the fields unchecked. "claim" is not required.
std::optional<Json> receiptJsonOk(const Json& j) {
  if (!j.is_object()) return std::nullopt;
  auto isText = [&](const char* k) { return j.contains(k) && j[k].is_string(); };
  if (!isText("id") || !isText("fact") || !isText("stance") || !reportStanceNamed(j["stance"].get<std::string>()) ||
      !j.contains("standing") || !j["standing"].is_boolean() || !isText("day") || !j.contains("at") ||
      !j["at"].is_number_integer())
    return std::nullopt;
  return j;
}

}  // namespace

namespace {

// A missing key, a value that is not text and text that is not JSON all come back as a discarded
// value; the parse is told not to throw.
Json storedJson(const std::map<std::string, platform::PrefValue>& values, const char* key) {
  auto it = values.find(key);
  auto text = platform::stringIn(it == values.end() ? std::nullopt : std::optional(it->second));
  return text ? Json::parse(*text, nullptr, false) : Json(Json::value_t::discarded);
}

}  // namespace

// Reads leniently: a malformed entry or receipt is skipped alone and the rest is kept. As change()
// writes back the whole Book it read, a skipped one also vanishes from the store with the next
// change. Fields checked here and those written by store() must stay in step, or entries would be
// lost that way.
MasjidReportOutbox::Book MasjidReportOutbox::bookOf(const std::map<std::string, platform::PrefValue>& values) {
  auto readReceipt = [](const Json& j) -> std::optional<Receipt> {
    auto ok = receiptJsonOk(j);
    if (!ok) return std::nullopt;
    Receipt r;
    r.id = j["id"].get<std::string>();
    r.fact = j["fact"].get<std::string>();
    r.stance = j["stance"].get<std::string>();
    r.standing = j["standing"].get<bool>();
    r.day = j["day"].get<std::string>();
    r.at = j["at"].get<int64_t>();
    if (j.contains("claim") && j["claim"].is_object()) r.claim = std::make_shared<const Json>(j["claim"]);
    return r;
  };
  Book book;
  Json list = storedJson(values, kQueueKey);
  if (!list.is_discarded() && list.is_array()) {
    for (const auto& e : list) {
      if (!e.is_object()) continue;
      auto isInt = [&](const char* k) { return e.contains(k) && e[k].is_number_integer(); };
      if (!e.contains("id") || !e["id"].is_string() || !e.contains("wire") || !e["wire"].is_object() ||
          !e.contains("stance_key") || !(e["stance_key"].is_null() || e["stance_key"].is_string()) ||
          !isInt("queued") || !isInt("held_until") || !isInt("not_before") || !isInt("attempts"))
        continue;
      Entry entry;
      entry.q.id = e["id"].get<std::string>();
      entry.q.wire = std::make_shared<const Json>(e["wire"]);
      if (e["stance_key"].is_string()) entry.q.stanceKey = e["stance_key"].get<std::string>();
      entry.q.queued = e["queued"].get<int64_t>();
      entry.q.heldUntil = e["held_until"].get<int64_t>();
      entry.q.notBefore = e["not_before"].get<int64_t>();
      entry.q.attempts = e["attempts"].get<int64_t>();
      entry.q.copy = e.contains("copy") && e["copy"].is_boolean() && e["copy"].get<bool>();
      // An unreadable prior counts as none: the entry is still sent, but withdrawing it then
      // removes its receipt instead of restoring an older one.
      if (e.contains("prior")) entry.prior = readReceipt(e["prior"]);
      if (e.contains("sending") && e["sending"].is_string()) entry.sender = e["sending"].get<std::string>();
      book.queue.push_back(std::move(entry));
    }
  }
  Json all = storedJson(values, kReceiptsKey);
  if (!all.is_discarded() && all.is_object()) {
    for (const auto& [masjid, byKey] : all.items()) {
      if (!byKey.is_object()) continue;
      Receipts rs;
      for (const auto& [key, r] : byKey.items()) {
        if (auto receipt = readReceipt(r)) rs.emplace_back(key, std::move(*receipt));
      }
      book.receipts.emplace_back(masjid, std::move(rs));
    }
  }
  return book;
}

// The inverse of bookOf(). The "sending" mark is written only when set, so clearing an entry's
// sender removes the mark from the store.
void MasjidReportOutbox::store(const Book& book, std::map<std::string, platform::PrefValue>& values) {
  auto receiptJson = [](const Receipt& r) {
    return Json{{"id", r.id},     {"fact", r.fact}, {"stance", r.stance}, {"standing", r.standing},
                {"day", r.day},   {"at", r.at},     {"claim", r.claim ? *r.claim : Json(nullptr)}};
  };
  Json list = Json::array();
  for (const auto& e : book.queue) {
    Json entry{{"id", e.q.id},
               {"wire", *e.q.wire},
               {"stance_key", e.q.stanceKey ? Json(*e.q.stanceKey) : Json(nullptr)},
               {"queued", e.q.queued},
               {"held_until", e.q.heldUntil},
               {"not_before", e.q.notBefore},
               {"attempts", e.q.attempts},
               {"prior", e.prior ? receiptJson(*e.prior) : Json(nullptr)},
               {"copy", e.q.copy}};
    if (e.sender) entry["sending"] = *e.sender;
    list.push_back(std::move(entry));
  }
  Json all = Json::object();
  for (const auto& [masjid, rs] : book.receipts) {
    Json byKey = Json::object();
    for (const auto& [key, r] : rs) byKey[key] = receiptJson(r);
    all[masjid] = std::move(byKey);
  }
  // An empty book over keys never stored writes nothing.
  if (!list.empty() || values.count(kQueueKey)) values.insert_or_assign(kQueueKey, list.dump());
  if (!all.empty() || values.count(kReceiptsKey)) values.insert_or_assign(kReceiptsKey, all.dump());
}

// The edit works on a Book read afresh inside the store's update, not on book_, so changes made by
// another process are kept. It must therefore look its entries up again by id and pass results out
// through shared state. book_ is replaced only once the write has ended; until then the readers
// see the former state.
runtime::Future<void> MasjidReportOutbox::change(std::function<void(Book&)> edit) {
  auto result = std::make_shared<std::optional<Book>>();
  auto prefs = prefs_;
  auto writing = prefs->update([edit = std::move(edit), result](std::map<std::string, platform::PrefValue>& values) {
    Book book = bookOf(values);
    edit(book);
    store(book, values);
    *result = std::move(book);
  });
  co_await scope().bind(std::move(writing));
  // A write that failed is logged by the store; the change stands in memory as it would have.
  if (*result) book_ = std::move(**result);
}

// A mark counts only while the process that set it is running, known by the part of the sender
// before the first '/'. An entry marked by a process that has since ended can be taken again, and
// so can one carrying this sender's own mark, for instance after a failed drain.
bool MasjidReportOutbox::claimedByAnother(const Entry& e, const std::string& sender) {
  if (!e.sender || *e.sender == sender) return false;
  const std::string& s = *e.sender;
  return platform::isLive(std::string_view(s).substr(0, s.find('/')));
}

// The id sent with each report, made on first need. 16 random bytes give 24 base64 characters, the
// last two of them '='; without the padding 22 remain, with '-' and '_' in place of '+' and '/'.
runtime::Future<std::string> MasjidReportOutbox::reporter() {
  if (auto stored = prefs_->getString(kReporterKey); stored && !stored->empty()) co_return *stored;
  std::string bytes = options_.randomBytes(16);
  std::string id = platform::base64Encode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  std::replace(id.begin(), id.end(), '+', '-');
  std::replace(id.begin(), id.end(), '/', '_');
  id.erase(std::remove(id.begin(), id.end(), '='), id.end());
  // Another process may have made one meanwhile: the one stored first stays.
  auto kept = std::make_shared<std::string>(id);
  auto prefs = prefs_;
  auto storing = prefs->updateValue(kReporterKey, [kept](std::optional<platform::PrefValue> current) {
    if (auto stored = platform::stringIn(current); stored && !stored->empty()) *kept = *stored;
    return std::optional<platform::PrefValue>(*kept);
  });
  co_await storing;
  co_return *kept;
}

// --- receipts and recent reports ---

MasjidReportOutbox::Receipts& MasjidReportOutbox::Book::receiptsOf(const std::string& masjidId) {
  // A mosque not met before gets an empty list; prune() removes it again if it stays empty.
  for (auto& [m, rs] : receipts) {
    if (m == masjidId) return rs;
  }
  receipts.emplace_back(masjidId, Receipts{});
  return receipts.back().second;
}

const MasjidReportOutbox::Receipts* MasjidReportOutbox::Book::findReceipts(const std::string& masjidId) const {
  for (const auto& [m, rs] : receipts) {
    if (m == masjidId) return &rs;
  }
  return nullptr;
}

// recent_ is ordered from oldest to newest, so a report remembered again moves to the end and the
// front one is evicted with its link. It lives in memory only: a report from an earlier run is
// still sent, but amend() no longer finds it.
void MasjidReportOutbox::remember(const MasjidReport& report) {
  std::erase_if(recent_, [&](const auto& r) { return r.first == report.reportId(); });
  recent_.emplace_back(report.reportId(), report);
  if (recent_.size() > kRecent) {
    links_.erase(recent_.front().first);
    recent_.erase(recent_.begin());
  }
}

// Links that lead to the report go too. If A was amended by copy B and B is undone, amending A
// then works on A again instead of following a link to nothing.
void MasjidReportOutbox::forget(const std::string& id) {
  std::erase_if(recent_, [&](const auto& r) { return r.first == id; });
  std::erase_if(links_, [&](const auto& l) { return l.second == id; });
}

// Takes back what an entry did to the receipts; callers remove it from the queue first. The
// receipt is touched only if it is still this entry's. Example: A is delivered, B stands on A, C
// stands on B. Withdrawing B leaves C's receipt alone but makes A the prior of C, so withdrawing C
// later brings back A, not the withdrawn B.
void MasjidReportOutbox::Book::withdraw(const Entry& entry) {
  if (entry.q.stanceKey) {
    Receipts& rs = receiptsOf(masjidOf(*entry.q.wire));
    auto it = std::find_if(rs.begin(), rs.end(), [&](const auto& r) { return r.first == *entry.q.stanceKey; });
    if (it != rs.end() && it->second.id == entry.q.id) {
      if (entry.prior) {
        it->second = *entry.prior;
      } else {
        rs.erase(it);
      }
    }
  }
  // Later reports that replaced this one now stand on what it replaced.
  for (auto& e : queue) {
    if (e.prior && e.prior->id == entry.q.id) e.prior = entry.prior;
  }
}

// All that enqueue() needs from a report, worked out before the store is asked.
struct MasjidReportOutbox::Enqueued {
  Entry entry;                     // prior none yet
  std::optional<Receipt> receipt;  // stored under the stance key
  std::string masjidId;
};

// The hold and the earliest sending time are the same moment, so no report is posted while it can
// still be undone. The receipt's time equals the queueing time, so prune() drops an unsent report
// and its receipt at the same cutoff. A report with no stance key gets no receipt and neither
// replaces nor is replaced.
std::shared_ptr<const MasjidReportOutbox::Enqueued> MasjidReportOutbox::prepare(const MasjidReport& report,
                                                                                const std::string& reporter,
                                                                                bool copy) const {
  const int64_t t = now();
  auto e = std::make_shared<Enqueued>();
  auto wire = std::make_shared<const Json>(report.toWire(reporter));
  std::optional<std::string> key = report.body()->stanceKey(report.observedOn());
  e->entry.q = {report.reportId(), wire, key, t, t + kHoldMs, t + kHoldMs, 0, copy};
  e->masjidId = report.masjidId();
  if (key) {
    Json claim = report.body()->claimWire();
    e->receipt = Receipt{report.reportId(),
                         report.body()->fact(),
                         std::string(name(report.body()->stance())),
                         report.body()->stanceMemory() == StanceMemory::standing,
                         report.observedOn(),
                         t,
                         claim.is_null() ? nullptr : std::make_shared<const Json>(std::move(claim))};
  }
  return e;
}

// A report of the same mosque and stance key that is still held is taken out and never sent; its
// id is handed back so that the caller can forget it. One past its hold stays queued, as it may
// already be on its way, and both are sent.
void MasjidReportOutbox::enqueue(Book& book, const Enqueued& e, std::optional<std::string>& replaced) {
  const int64_t t = e.entry.q.queued;
  const auto& key = e.entry.q.stanceKey;
  (void)book.receiptsOf(e.masjidId);
  if (key) {
    auto held = std::find_if(book.queue.begin(), book.queue.end(), [&](const Entry& q) {
      return masjidOf(*q.q.wire) == e.masjidId && q.q.stanceKey == key && t < q.q.heldUntil;
    });
    if (held != book.queue.end()) {
      Entry gone = std::move(*held);
      book.queue.erase(held);
      book.withdraw(gone);
      replaced = gone.q.id;
    }
  }
  Entry entry = e.entry;
  Receipts& receipts = book.receiptsOf(e.masjidId);
  if (key) {
    auto it = std::find_if(receipts.begin(), receipts.end(), [&](const auto& r) { return r.first == *key; });
    // Read after the withdrawal above, so the new entry stands on what the replaced one stood on.
    // With A delivered and B held, C replaces B and gets A as its prior; undoing C then shows A
    // again.
    if (it != receipts.end()) entry.prior = it->second;
  }
  book.queue.push_back(std::move(entry));
  if (key && e.receipt) {
    auto it = std::find_if(receipts.begin(), receipts.end(), [&](const auto& x) { return x.first == *key; });
    if (it != receipts.end()) {
      it->second = *e.receipt;
    } else {
      receipts.emplace_back(*key, *e.receipt);
    }
  }
}

// --- the interface ---

runtime::Future<PendingReport> MasjidReportOutbox::submit(MasjidReport report) {
  std::string who = co_await scope().bind(reporter());
  auto e = prepare(report, who, false);
  auto replaced = std::make_shared<std::optional<std::string>>();
  remember(report);
  auto enqueuing = change([e, replaced](Book& book) { enqueue(book, *e, *replaced); });
  co_await scope().bind(std::move(enqueuing));
  if (*replaced) forget(**replaced);
  notifyListeners();
  schedule();
  co_return PendingReport{report.reportId()};
}

// Works only during the hold: with heldUntil at 10000, a call at 9999 succeeds and one at 10000
// does not. book_ gives the quick refusal, but the stored queue decides, judged at the same moment
// t, since another process may have changed the entry.
runtime::Future<bool> MasjidReportOutbox::undo(std::string reportId) {
  auto it = std::find_if(book_.queue.begin(), book_.queue.end(), [&](const Entry& e) { return e.q.id == reportId; });
  if (it == book_.queue.end() || now() >= it->q.heldUntil) co_return false;
  const int64_t t = now();
  auto undone = std::make_shared<bool>(false);
  auto withdrawing = change([reportId, t, undone](Book& book) {
    auto it = std::find_if(book.queue.begin(), book.queue.end(), [&](const Entry& e) { return e.q.id == reportId; });
    if (it == book.queue.end() || t >= it->q.heldUntil) return;
    Entry entry = std::move(*it);
    book.queue.erase(it);
    book.withdraw(entry);
    *undone = true;
  });
  co_await scope().bind(std::move(withdrawing));
  if (!*undone) co_return false;
  forget(reportId);
  notifyListeners();
  schedule();
  co_return true;
}

// Refines the latest form of a report. While that is held, its queued wire is rewritten under the
// same id; afterwards a copy is queued as a report of its own. Answers none when the report is no
// longer remembered, when a newer one has taken over its stance, or for a note past its hold.
runtime::Future<std::optional<PendingReport>> MasjidReportOutbox::amend(std::string reportId, ReportRefinements r) {
  std::string who = co_await scope().bind(reporter());
  std::string latest = reportId;
  // Follows copies to the newest one, so a caller may keep using the id it first received. The
  // bound on hops ends the walk even if the links formed a circle.
  for (size_t hops = 0; links_.count(latest) && hops <= kRecent; ++hops) latest = links_.at(latest);
  auto found = std::find_if(recent_.begin(), recent_.end(), [&](const auto& x) { return x.first == latest; });
  if (found == recent_.end()) co_return std::nullopt;
  const MasjidReport report = found->second;
  const std::optional<std::string> key = report.body()->stanceKey(report.observedOn());
  const MasjidReport refined = report.amendedInPlace(r);
  const auto refinedWire = std::make_shared<const Json>(refined.toWire(who));
  Json claim = refined.body()->claimWire();
  const auto refinedClaim = claim.is_null() ? nullptr : std::make_shared<const Json>(std::move(claim));
  const bool note = dynamic_cast<const NoteReport*>(report.body().get()) != nullptr;
  std::optional<MasjidReport> copy;
  std::shared_ptr<const Enqueued> copied;
  // A note gets no copy, so it can be refined only in place.
  if (!note) {
    copy = report.amended(r);
    copied = prepare(*copy, who, true);
  }
  enum class Outcome { none, inPlace, copy };
  struct Result {
    Outcome outcome = Outcome::none;
    std::optional<std::string> replaced;
  };
  auto result = std::make_shared<Result>();
  const int64_t t = now();
  const std::string masjid = report.masjidId();
  // Both outcomes are prepared beforehand, because only the stored entry tells whether the hold
  // still lasts.
  auto amending = change([=](Book& book) {
    // Still the latest for its stance, as the store has it now.
    if (key) {
      const Receipts* rs = book.findReceipts(masjid);
      bool latestForStance = false;
      if (rs) {
        for (const auto& [k, receipt] : *rs) latestForStance = latestForStance || (k == *key && receipt.id == latest);
      }
      if (!latestForStance) return;
    }
    auto queued = std::find_if(book.queue.begin(), book.queue.end(), [&](const Entry& e) { return e.q.id == latest; });
    if (queued != book.queue.end() && t < queued->q.heldUntil) {
      // heldUntil and notBefore stay as they were: refining does not lengthen the hold. The
      // receipt's claim is changed along with the wire, so receiptClaimFor() answers with what
      // will be sent.
      queued->q.wire = refinedWire;
      if (key) {
        for (auto& [k, receipt] : book.receiptsOf(masjid)) {
          if (k == *key && receipt.id == latest) receipt.claim = refinedClaim;
        }
      }
      result->outcome = Outcome::inPlace;
      return;
    }
    if (!copied) return;
    enqueue(book, *copied, result->replaced);
    result->outcome = Outcome::copy;
  });
  co_await scope().bind(std::move(amending));
  switch (result->outcome) {
    case Outcome::none:
      co_return std::nullopt;
    case Outcome::inPlace:
      remember(refined);
      co_return PendingReport{latest};
    case Outcome::copy:
      break;
  }
  if (result->replaced) forget(*result->replaced);
  remember(*copy);
  // The original id now leads to the copy, for the next amend() under either id.
  links_[latest] = copy->reportId();
  notifyListeners();
  schedule();
  co_return PendingReport{copy->reportId()};
}

// Searches from the newest entry back and passes over copies made by amend(). The time given is
// what is left of the hold: heldUntil 10000 at 7500 gives 2500 ms.
std::optional<MasjidReportOutbox::Held> MasjidReportOutbox::newestHeldFor(const std::string& masjidId) const {
  const int64_t t = now();
  for (auto it = book_.queue.rbegin(); it != book_.queue.rend(); ++it) {
    if (masjidOf(*it->q.wire) == masjidId && t < it->q.heldUntil && !it->q.copy)
      return Held{core::Duration::milliseconds(it->q.heldUntil - t), it->q.id};
  }
  return std::nullopt;
}

// A standing receipt counts on any day, another only on the day it was observed. The age check is
// repeated here because prune() runs only during a drain, so receipts past the cutoff may still be
// in book_.
std::map<std::string, ReportStance> MasjidReportOutbox::receiptsFor(const std::string& masjidId,
                                                                    const std::string& day) const {
  std::map<std::string, ReportStance> out;
  const Receipts* rs = book_.findReceipts(masjidId);
  if (!rs) return out;
  const int64_t cutoff = now() - kKeepMs;
  for (const auto& [key, r] : *rs) {
    if (r.at < cutoff || !(r.standing || r.day == day)) continue;
    if (auto s = reportStanceNamed(r.stance)) out[r.fact] = *s;
  }
  return out;
}

// Chooses receipts by the same day and age rules as receiptsFor(). Null means either that no
// receipt matches or that the matching one carries no claim.
Json MasjidReportOutbox::receiptClaimFor(const std::string& masjidId, const std::string& day,
                                         const std::string& fact) const {
  const Receipts* rs = book_.findReceipts(masjidId);
  if (!rs) return nullptr;
  const int64_t cutoff = now() - kKeepMs;
  for (const auto& [key, r] : *rs) {
    if (r.at < cutoff || !(r.standing || r.day == day) || r.fact != fact) continue;
    return r.claim ? *r.claim : Json(nullptr);
  }
  return nullptr;
}

std::vector<MasjidReportOutbox::QueuedReport> MasjidReportOutbox::queue() const {
  std::vector<QueuedReport> out;
  for (const auto& e : book_.queue) out.push_back(e.q);
  return out;
}

// --- delivery ---

void MasjidReportOutbox::init() {
  // Only the first call counts. The flush at the end takes up what an earlier run left in the
  // queue.
  if (started_ || disposed_) return;
  started_ = true;
  lifecycleListener_ = platform::AppLifecycle::instance().addListener([this] {
    if (platform::AppLifecycle::instance().state() == platform::AppLifecycleState::resumed)
      runtime::unawaited(flush(), "mosque report delivery");
  });
  runtime::unawaited(flush(), "mosque report delivery");
}

// One drain runs at a time; a call during it joins the waiters. The waiter is added and draining_
// set before drain() is called, since drain() can end without waiting for anything. The future
// completes when the drain stops, which may be with reports still queued for later.
runtime::Future<void> MasjidReportOutbox::flush() {
  if (disposed_) return runtime::Future<void>::done();
  auto waiter = std::make_shared<runtime::Completer<void>>();
  drainWaiters_.push_back(waiter);
  if (!draining_) {
    draining_ = true;
    runtime::unawaited(drain(), "mosque report delivery");
  }
  return waiter->future();
}

// Looks at the front entry alone, because the queue is sent in order. An overdue entry gives a
// delay of 0, not a negative one.
void MasjidReportOutbox::schedule() {
  if (book_.queue.empty()) {
    timer_.cancel();
    return;
  }
  arm(core::Duration::milliseconds(std::max<int64_t>(0, book_.queue.front().q.notBefore - now())));
}

// Cancelling first keeps at most one timer, so the latest delay decides.
void MasjidReportOutbox::arm(core::Duration delay) {
  if (disposed_) return;
  timer_.cancel();
  timer_ = runtime::Timer::run(delay, [this] {
    // Cleared before the flush, whose drain may arm a new timer.
    timer_ = runtime::Timer();
    runtime::unawaited(flush(), "mosque report delivery");
  });
}

// Drops unsent entries and receipts older than the cutoff, then mosques left without receipts. The
// result tells whether anything went, which drain() uses on a copy to learn if a store change is
// worth making.
bool MasjidReportOutbox::Book::prune(int64_t cutoff, std::vector<std::string>& dropped) {
  bool changed = false;
  for (auto it = queue.begin(); it != queue.end();) {
    if (it->q.queued < cutoff) {
      dropped.push_back(label(*it->q.wire));
      it = queue.erase(it);
      changed = true;
    } else {
      ++it;
    }
  }
  for (auto& [m, rs] : receipts) {
    size_t before = rs.size();
    std::erase_if(rs, [&](const auto& r) { return r.second.at < cutoff; });
    changed = changed || rs.size() != before;
  }
  size_t mosques = receipts.size();
  std::erase_if(receipts, [](const auto& m) { return m.second.empty(); });
  return changed || receipts.size() != mosques;
}

// Each round claims one entry in the store, posts it and writes the answer back, as two separate
// changes with the request between them. It goes on after a delivery or a refusal and stops when
// nothing can be sent now or the service asks for a later try.
runtime::Future<void> MasjidReportOutbox::drain() {
  while (!disposed_) {
    try {
      // Nothing queued and nothing to prune here: the store is not asked (the drain ends).
      Book seen = book_;
      std::vector<std::string> unused;
      if (seen.queue.empty() && !seen.prune(now() - kKeepMs, unused)) break;
      // Pruned, and the first entry no other running process is posting marked as this one's,
      // in one change of the store: two processes never post one report.
      struct Claim {
        std::vector<std::string> dropped;
        std::optional<QueuedReport> due;
        std::optional<int64_t> wait;  // ms until the first entry is due
      };
      auto claim = std::make_shared<Claim>();
      const int64_t t = now();
      const std::string sender = options_.sender;
      auto claiming = change([claim, t, sender](Book& book) {
        (void)book.prune(t - kKeepMs, claim->dropped);
        // Entries another running process is posting are passed over; the first of the others is
        // the only candidate.
        auto first = std::find_if(book.queue.begin(), book.queue.end(),
                                  [&](const Entry& e) { return !claimedByAnother(e, sender); });
        if (first == book.queue.end()) return;
        // Later entries are not tried in its place, so a deferred report holds back those behind
        // it and the order is kept.
        if (first->q.notBefore > t) {
          claim->wait = first->q.notBefore - t;
          return;
        }
        // Held before the mark is stored: from any namespace the mark counts while this process runs.
        (void)platform::holdLiveness();
        first->sender = sender;
        claim->due = first->q;
      });
      co_await scope().bind(std::move(claiming));
      for (const auto& l : claim->dropped) ZandrelLogger::warning("report dropped unsent after 7 days: " + l, kLogCategory);
      if (claim->wait) {
        arm(core::Duration::milliseconds(*claim->wait));
        break;
      }
      // Neither due nor waiting: the queue is empty or each entry is claimed by another process.
      if (!claim->due) break;
      const QueuedReport first = *claim->due;
      // Posted outside any store change, so new reports can be queued while the reply is awaited;
      // a copy of the entry is used because book_ may be replaced meanwhile.
      ReportPostResult result = co_await scope().bind(client_->postReport(*first.wire));
      // The answer, written to the entry as the store holds it now, the mark cleared.
      enum class Kind { delivered, refused, later };
      const Kind kind = std::holds_alternative<ReportDelivered>(result)  ? Kind::delivered
                        : std::holds_alternative<ReportRejected>(result) ? Kind::refused
                                                                         : Kind::later;
      std::optional<core::Duration> retryAfter;
      if (const auto* later = std::get_if<ReportRetryLater>(&result)) {
        // A wait under one second is ignored and backoff() decides instead.
        if (later->retryAfter && *later->retryAfter >= core::Duration::seconds(1)) retryAfter = later->retryAfter;
      }
      struct Answer {
        bool found = false;
        std::optional<Entry> refused;
        int64_t attempts = 0;
        core::Duration delay;
      };
      auto answer = std::make_shared<Answer>();
      const int64_t at = now();
      auto answering = change([first, kind, retryAfter, at, answer](Book& book) {
        // Found again by id, as positions may have shifted during the request. If the entry is
        // gone there is nothing to record and the loop moves on.
        auto it = std::find_if(book.queue.begin(), book.queue.end(), [&](const Entry& e) { return e.q.id == first.id; });
        if (it == book.queue.end()) return;
        answer->found = true;
        switch (kind) {
          case Kind::delivered:
            book.queue.erase(it);
            return;
          case Kind::refused: {
            // A refused report is taken back like an undone one, so its receipt no longer shows a
            // stance the service did not accept. A delivered one keeps its receipt.
            Entry refused = std::move(*it);
            book.queue.erase(it);
            book.withdraw(refused);
            answer->refused = std::move(refused);
            return;
          }
          case Kind::later:
            break;
        }
        // Clearing the mark lets any process make the next attempt. A first failure without a
        // usable retry time raises attempts from 0 to 1, so notBefore becomes the reply's time
        // plus 30000 ms.
        it->sender.reset();
        it->q.attempts += 1;
        answer->attempts = it->q.attempts;
        answer->delay = retryAfter ? *retryAfter : backoff(it->q.attempts);
        it->q.notBefore = at + answer->delay.inMilliseconds();
      });
      co_await scope().bind(std::move(answering));
      const bool delivered = kind == Kind::delivered;
      if (!answer->found || delivered) continue;
      if (answer->refused) {
        forget(answer->refused->q.id);
        ZandrelLogger::warning("report refused for good: " + label(*answer->refused->q.wire), kLogCategory);
        notifyListeners();
        continue;
      }
      ZandrelLogger::info("report deferred: " + label(*first.wire) + ", attempt " + std::to_string(answer->attempts) +
                              ", retry in " + std::to_string(answer->delay.inSeconds()) + "s",
                          kLogCategory);
      arm(answer->delay);
      break;
    } catch (...) {
      // Any exception ends this drain, with a new try in 30 s. A mark already stored does not
      // stand in the way then, because it carries this sender.
      ZandrelLogger::error("report drain failed: " + describeError(std::current_exception()), kLogCategory);
      arm(core::Duration::seconds(30));
      break;
    }
  }
  draining_ = false;
  // draining_ is already false and the list is moved out before completing, so a waiter that calls
  // flush() again starts a new drain and joins a fresh list.
  auto waiters = std::move(drainWaiters_);
  drainWaiters_.clear();
  for (auto& w : waiters) w->complete();
}

}  // namespace tessarin
