#include "tessarin/backend/managers/masjid/masjid_report_outbox.h"

#include <algorithm>

#include "core/date_time.h"
#include "core/json.h"
#include "platform/app_lifecycle.h"
#include "platform/base64.h"
#include "platform/crypto.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "runtime/scope.h"
#include "tessarin/services/masjid/masjid_times_client.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

using core::Json;


std::string label(const Json& wire) {
  return wire.value("fact", std::string()) + " " + wire.value("stance", std::string());
}

std::string masjidOf(const Json& wire) { return wire.value("masjid_id", std::string()); }

}  // namespace

core::Duration MasjidReportOutbox::backoff(int64_t attempts) {
  int64_t shift = std::clamp<int64_t>(attempts - 1, 0, 5);
  return core::Duration::seconds(std::min<int64_t>(30LL << shift, 900));
}

MasjidReportOutbox::MasjidReportOutbox(std::shared_ptr<MasjidTimesClient> client,
                                       std::shared_ptr<platform::SharedPreferences> prefs, Options options)
    : client_(std::move(client)), prefs_(std::move(prefs)), options_(std::move(options)) {
  if (!prefs_) prefs_ = platform::SharedPrefs::shared();  // throws "SharedPrefs not initialized"
  if (!options_.nowMs) options_.nowMs = [] { return core::DateTime::now().millisecondsSinceEpoch(); };
  if (!options_.randomBytes) options_.randomBytes = [](size_t n) { return platform::randomBytes(n); };
  load();
}

MasjidReportOutbox::~MasjidReportOutbox() {
  if (!isDisposed()) dispose();
}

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

void MasjidReportOutbox::load() {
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
  if (auto text = prefs_->getString(kQueueKey)) {
    Json list = Json::parse(*text, nullptr, false);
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
        if (e.contains("prior")) entry.prior = readReceipt(e["prior"]);
        queue_.push_back(std::move(entry));
      }
    }
  }
  if (auto text = prefs_->getString(kReceiptsKey)) {
    Json all = Json::parse(*text, nullptr, false);
    if (!all.is_discarded() && all.is_object()) {
      for (const auto& [masjid, byKey] : all.items()) {
        if (!byKey.is_object()) continue;
        Receipts rs;
        for (const auto& [key, r] : byKey.items()) {
          if (auto receipt = readReceipt(r)) rs.emplace_back(key, std::move(*receipt));
        }
        receipts_.emplace_back(masjid, std::move(rs));
      }
    }
  }
}

runtime::Future<void> MasjidReportOutbox::persist() {
  auto receiptJson = [](const Receipt& r) {
    return Json{{"id", r.id},     {"fact", r.fact}, {"stance", r.stance}, {"standing", r.standing},
                {"day", r.day},   {"at", r.at},     {"claim", r.claim ? *r.claim : Json(nullptr)}};
  };
  Json list = Json::array();
  for (const auto& e : queue_) {
    list.push_back(Json{{"id", e.q.id},
                        {"wire", *e.q.wire},
                        {"stance_key", e.q.stanceKey ? Json(*e.q.stanceKey) : Json(nullptr)},
                        {"queued", e.q.queued},
                        {"held_until", e.q.heldUntil},
                        {"not_before", e.q.notBefore},
                        {"attempts", e.q.attempts},
                        {"prior", e.prior ? receiptJson(*e.prior) : Json(nullptr)},
                        {"copy", e.q.copy}});
  }
  Json all = Json::object();
  for (const auto& [masjid, rs] : receipts_) {
    Json byKey = Json::object();
    for (const auto& [key, r] : rs) byKey[key] = receiptJson(r);
    all[masjid] = std::move(byKey);
  }
  auto prefs = prefs_;
  auto writingQueue = prefs->setString(kQueueKey, list.dump());
  co_await writingQueue;
  auto writingReceipts = prefs->setString(kReceiptsKey, all.dump());
  co_await writingReceipts;
}

runtime::Future<std::string> MasjidReportOutbox::reporter() {
  if (auto stored = prefs_->getString(kReporterKey); stored && !stored->empty()) co_return *stored;
  std::string bytes = options_.randomBytes(16);
  std::string id = platform::base64Encode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  std::replace(id.begin(), id.end(), '+', '-');
  std::replace(id.begin(), id.end(), '/', '_');
  id.erase(std::remove(id.begin(), id.end(), '='), id.end());
  auto prefs = prefs_;
  auto storing = prefs->setString(kReporterKey, id);
  co_await storing;
  co_return id;
}

// --- receipts and recent reports ---

MasjidReportOutbox::Receipts& MasjidReportOutbox::receiptsOf(const std::string& masjidId) {
  for (auto& [m, rs] : receipts_) {
    if (m == masjidId) return rs;
  }
  receipts_.emplace_back(masjidId, Receipts{});
  return receipts_.back().second;
}

const MasjidReportOutbox::Receipts* MasjidReportOutbox::findReceipts(const std::string& masjidId) const {
  for (const auto& [m, rs] : receipts_) {
    if (m == masjidId) return &rs;
  }
  return nullptr;
}

void MasjidReportOutbox::remember(const MasjidReport& report) {
  std::erase_if(recent_, [&](const auto& r) { return r.first == report.reportId(); });
  recent_.emplace_back(report.reportId(), report);
  if (recent_.size() > kRecent) {
    links_.erase(recent_.front().first);
    recent_.erase(recent_.begin());
  }
}

void MasjidReportOutbox::forget(const std::string& id) {
  std::erase_if(recent_, [&](const auto& r) { return r.first == id; });
  std::erase_if(links_, [&](const auto& l) { return l.second == id; });
}

void MasjidReportOutbox::withdraw(const Entry& entry) {
  forget(entry.q.id);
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
  for (auto& e : queue_) {
    if (e.prior && e.prior->id == entry.q.id) e.prior = entry.prior;
  }
}

void MasjidReportOutbox::enqueue(const MasjidReport& report, const std::string& reporter, bool copy) {
  const int64_t t = now();
  auto wire = std::make_shared<const Json>(report.toWire(reporter));
  std::optional<std::string> key = report.body()->stanceKey(report.observedOn());
  Receipts& rs = receiptsOf(report.masjidId());
  if (key) {
    auto held = std::find_if(queue_.begin(), queue_.end(), [&](const Entry& e) {
      return masjidOf(*e.q.wire) == report.masjidId() && e.q.stanceKey == key && t < e.q.heldUntil;
    });
    if (held != queue_.end()) {
      Entry replaced = std::move(*held);
      queue_.erase(held);
      withdraw(replaced);
    }
  }
  std::optional<Receipt> prior;
  Receipts& receipts = receiptsOf(report.masjidId());  // withdraw may have added the mosque
  (void)rs;
  if (key) {
    auto it = std::find_if(receipts.begin(), receipts.end(), [&](const auto& r) { return r.first == *key; });
    if (it != receipts.end()) prior = it->second;
  }
  Entry entry;
  entry.q = {report.reportId(), wire, key, t, t + kHoldMs, t + kHoldMs, 0, copy};
  entry.prior = prior;
  queue_.push_back(std::move(entry));
  if (key) {
    Json claim = report.body()->claimWire();
    Receipt r{report.reportId(),
              report.body()->fact(),
              std::string(name(report.body()->stance())),
              report.body()->stanceMemory() == StanceMemory::standing,
              report.observedOn(),
              t,
              claim.is_null() ? nullptr : std::make_shared<const Json>(std::move(claim))};
    auto it = std::find_if(receipts.begin(), receipts.end(), [&](const auto& x) { return x.first == *key; });
    if (it != receipts.end()) {
      it->second = std::move(r);
    } else {
      receipts.emplace_back(*key, std::move(r));
    }
  }
  remember(report);
}

// --- the interface ---

runtime::Future<PendingReport> MasjidReportOutbox::submit(MasjidReport report) {
  std::string who = co_await scope().bind(reporter());
  enqueue(report, who, false);
  co_await scope().bind(persist());
  notifyListeners();
  schedule();
  co_return PendingReport{report.reportId()};
}

runtime::Future<bool> MasjidReportOutbox::undo(std::string reportId) {
  auto it = std::find_if(queue_.begin(), queue_.end(), [&](const Entry& e) { return e.q.id == reportId; });
  if (it == queue_.end() || now() >= it->q.heldUntil) co_return false;
  Entry entry = std::move(*it);
  queue_.erase(it);
  withdraw(entry);
  co_await scope().bind(persist());
  notifyListeners();
  schedule();
  co_return true;
}

runtime::Future<std::optional<PendingReport>> MasjidReportOutbox::amend(std::string reportId, ReportRefinements r) {
  std::string who = co_await scope().bind(reporter());
  std::string latest = reportId;
  for (size_t hops = 0; links_.count(latest) && hops <= kRecent; ++hops) latest = links_.at(latest);
  auto found = std::find_if(recent_.begin(), recent_.end(), [&](const auto& x) { return x.first == latest; });
  if (found == recent_.end()) co_return std::nullopt;
  const MasjidReport report = found->second;
  std::optional<std::string> key = report.body()->stanceKey(report.observedOn());
  if (key) {
    const Receipts* rs = findReceipts(report.masjidId());
    bool latestForStance = false;
    if (rs) {
      for (const auto& [k, receipt] : *rs) latestForStance = latestForStance || (k == *key && receipt.id == latest);
    }
    if (!latestForStance) co_return std::nullopt;
  }
  auto queued = std::find_if(queue_.begin(), queue_.end(), [&](const Entry& e) { return e.q.id == latest; });
  if (queued != queue_.end() && now() < queued->q.heldUntil) {
    MasjidReport refined = report.amendedInPlace(r);
    remember(refined);
    queued->q.wire = std::make_shared<const Json>(refined.toWire(who));
    if (key) {
      for (auto& [k, receipt] : receiptsOf(report.masjidId())) {
        if (k == *key && receipt.id == latest) {
          Json claim = refined.body()->claimWire();
          receipt.claim = claim.is_null() ? nullptr : std::make_shared<const Json>(std::move(claim));
        }
      }
    }
    co_await scope().bind(persist());
    co_return PendingReport{latest};
  }
  if (dynamic_cast<const NoteReport*>(report.body().get())) co_return std::nullopt;
  MasjidReport copy = report.amended(r);
  enqueue(copy, who, true);
  links_[latest] = copy.reportId();
  co_await scope().bind(persist());
  notifyListeners();
  schedule();
  co_return PendingReport{copy.reportId()};
}

std::optional<MasjidReportOutbox::Held> MasjidReportOutbox::newestHeldFor(const std::string& masjidId) const {
  const int64_t t = now();
  for (auto it = queue_.rbegin(); it != queue_.rend(); ++it) {
    if (masjidOf(*it->q.wire) == masjidId && t < it->q.heldUntil && !it->q.copy)
      return Held{core::Duration::milliseconds(it->q.heldUntil - t), it->q.id};
  }
  return std::nullopt;
}

std::map<std::string, ReportStance> MasjidReportOutbox::receiptsFor(const std::string& masjidId,
                                                                    const std::string& day) const {
  std::map<std::string, ReportStance> out;
  const Receipts* rs = findReceipts(masjidId);
  if (!rs) return out;
  const int64_t cutoff = now() - kKeepMs;
  for (const auto& [key, r] : *rs) {
    if (r.at < cutoff || !(r.standing || r.day == day)) continue;
    if (auto s = reportStanceNamed(r.stance)) out[r.fact] = *s;
  }
  return out;
}

Json MasjidReportOutbox::receiptClaimFor(const std::string& masjidId, const std::string& day,
                                         const std::string& fact) const {
  const Receipts* rs = findReceipts(masjidId);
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
  for (const auto& e : queue_) out.push_back(e.q);
  return out;
}

// --- delivery ---

void MasjidReportOutbox::init() {
  if (started_ || disposed_) return;
  started_ = true;
  lifecycleListener_ = platform::AppLifecycle::instance().addListener([this] {
    if (platform::AppLifecycle::instance().state() == platform::AppLifecycleState::resumed)
      runtime::unawaited(flush(), "mosque report delivery");
  });
  runtime::unawaited(flush(), "mosque report delivery");
}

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

void MasjidReportOutbox::schedule() {
  if (queue_.empty()) {
    timer_.cancel();
    return;
  }
  arm(core::Duration::milliseconds(std::max<int64_t>(0, queue_.front().q.notBefore - now())));
}

void MasjidReportOutbox::arm(core::Duration delay) {
  if (disposed_) return;
  timer_.cancel();
  timer_ = runtime::Timer::run(delay, [this] {
    timer_ = runtime::Timer();
    runtime::unawaited(flush(), "mosque report delivery");
  });
}

bool MasjidReportOutbox::prune() {
  const int64_t cutoff = now() - kKeepMs;
  bool changed = false;
  for (auto it = queue_.begin(); it != queue_.end();) {
    if (it->q.queued < cutoff) {
      ZandrelLogger::warning("report dropped unsent after 7 days: " + label(*it->q.wire), kLogCategory);
      it = queue_.erase(it);
      changed = true;
    } else {
      ++it;
    }
  }
  for (auto& [m, rs] : receipts_) {
    size_t before = rs.size();
    std::erase_if(rs, [&](const auto& r) { return r.second.at < cutoff; });
    changed = changed || rs.size() != before;
  }
  size_t mosques = receipts_.size();
  std::erase_if(receipts_, [](const auto& m) { return m.second.empty(); });
  return changed || receipts_.size() != mosques;
}

runtime::Future<void> MasjidReportOutbox::drain() {
  while (!disposed_) {
    try {
      if (prune()) co_await scope().bind(persist());
      if (queue_.empty()) break;
      const QueuedReport first = queue_.front().q;
      if (first.notBefore > now()) {
        arm(core::Duration::milliseconds(first.notBefore - now()));
        break;
      }
      ReportPostResult result = co_await scope().bind(client_->postReport(*first.wire));
      auto it = std::find_if(queue_.begin(), queue_.end(), [&](const Entry& e) { return e.q.id == first.id; });
      if (it == queue_.end()) continue;
      if (std::holds_alternative<ReportDelivered>(result)) {
        queue_.erase(it);
        co_await scope().bind(persist());
        continue;
      }
      if (std::holds_alternative<ReportRejected>(result)) {
        Entry refused = std::move(*it);
        queue_.erase(it);
        withdraw(refused);
        ZandrelLogger::warning("report refused for good: " + label(*refused.q.wire), kLogCategory);
        co_await scope().bind(persist());
        notifyListeners();
        continue;
      }
      const auto& later = std::get<ReportRetryLater>(result);
      it->q.attempts += 1;
      core::Duration delay = later.retryAfter && *later.retryAfter >= core::Duration::seconds(1)
                                 ? *later.retryAfter
                                 : backoff(it->q.attempts);
      it->q.notBefore = now() + delay.inMilliseconds();
      ZandrelLogger::info("report deferred: " + label(*it->q.wire) + ", attempt " + std::to_string(it->q.attempts) +
                              ", retry in " + std::to_string(delay.inSeconds()) + "s",
                          kLogCategory);
      co_await scope().bind(persist());
      arm(delay);
      break;
    } catch (...) {
      ZandrelLogger::error("report drain failed: " + describeError(std::current_exception()), kLogCategory);
      arm(core::Duration::seconds(30));
      break;
    }
  }
  draining_ = false;
  auto waiters = std::move(drainWaiters_);
  drainWaiters_.clear();
  for (auto& w : waiters) w->complete();
}

}  // namespace tessarin
