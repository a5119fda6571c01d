/*
 * Serves tracker reads and writes over two stores, the shared preferences and SQLite, and checks
 * that they agree. A read may first wait for a repair, takes its answer from the primary store,
 * and may then schedule a background query of the other store whose differences are logged. A
 * write runs in both stores when dual writes are on, and otherwise in the primary store alone. A
 * SQLite read that fails or runs late, or a failed half of a dual write, sets a session flag that
 * makes the preferences primary from then on. Status writes are also noted in the preferences
 * before their halves start, so that an interrupted one can be completed later.
 */
#include "tessarin/repositories/dual_write_tracker_repository.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <unordered_set>
#include <utility>

#include "core/json.h"
#include "platform/crypto.h"
#include "platform/held_lock.h"
#include "platform/process_identity.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/migrations/tracker_sqlite_migration_state.h"
#include "tessarin/repositories/sqlite_tracker_repository.h"
#include "tessarin/repositories/tracker_discrepancy_logger.h"
#include "tessarin/repositories/tracker_sqlite_session_health.h"
#include "tessarin/utils/prayer_status_key_parser.h"
#include "tessarin/repositories/tracker_storage_switches.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

namespace {

// These two labels become part of the report's JSON keys, such as "only_in_sqlite", as well as the
// value of "which_store_ahead", so changing one changes the shape of the logged context.
constexpr const char* kSharedPrefsLabel = "sharedPrefs";
constexpr const char* kSqliteLabel = "sqlite";
// Caps the listed examples in a report, not the counts: 25 differing cells give a "delta_size" of
// 25 and 10 listed cells.
constexpr size_t kMaxListed = 10;

// One store call written once and run against whichever store is passed in. The same op serves the
// primary read, its fallback, the shadow read and both halves of a dual write, so it must capture
// its arguments by value and stay callable more than once.
template <class T>
using StoreOp = std::function<runtime::Future<T>(TrackerRepository&)>;

// A store call's result or failure as a value: one half of a dual write never stops the other,
// and an SQL read that overran its bound fails nobody later.
template <class T>
struct Outcome {
  // There is no optional of void, so a void call reports its success as a bool. After capture has
  // finished, either this or the error is set.
  std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
  std::exception_ptr error;
};

// Turns an exception into data, so awaiting the result does not throw the store's failure. The op
// is taken by value to live in the coroutine's frame; the store is a reference and has to outlive
// the call.
template <class T>
runtime::Future<Outcome<T>> capture(StoreOp<T> op, TrackerRepository& store) {
  Outcome<T> out;
  try {
    // Calling the op sits inside the try as well, so a store that throws before it returns a
    // future is captured like one whose future fails.
    auto running = op(store);
    if constexpr (std::is_void_v<T>) {
      co_await running;
      out.value = true;
    } else {
      out.value = co_await running;
    }
  } catch (...) {
    out.error = std::current_exception();
  }
  co_return out;
}

// A primary answer together with the store that gave it. The store is recorded at read time
// because the session flag can change before the shadow query runs, and the comparison needs to
// know which side was which.
template <class T>
struct PrimaryRead {
  bool sqliteWasPrimary = false;
  T value;
};

// A snapshot taken before a read starts. A difference found later counts only if no dual write was
// running at that moment and none has started since.
struct WriteState {
  int64_t sequence = 0;
  int64_t pending = 0;
};

// Counters for getReadStatistics. They hold nothing that steers reads or writes, which is why
// resetStatistics can replace the whole struct.
struct ReadStatistics {
  int64_t sharedPrefsReads = 0, sqliteReads = 0, shadowQueries = 0, discrepanciesFound = 0;
  std::optional<core::DateTime> lastDiscrepancyTime;
  // Maps a read's label to the number of differences reported for it; a label appears with its
  // first difference.
  core::Json discrepanciesByType = core::Json::object();
  int64_t shadowQueryErrors = 0, skippedWhileBusy = 0, suppressed = 0, primaryFallbacks = 0, skippedUnhealthy = 0;
  int64_t dualWrites = 0, sharedPrefsWrites = 0, sqliteWrites = 0;
};

// What a shadow comparison found: whether the answers differ, the two values in store order
// (preference first) and the extra context of the report.
struct Verdict {
  bool differs = false;
  ReportedValue preferenceValue;
  ReportedValue sqliteValue;
  core::Json extra = core::Json::object();
};

std::string iso(const core::DateTime& d) { return d.toIso8601String(); }

// Keeps what follows the last dot, so "A.b" gives "b"; text without a dot is returned whole.
std::string enumName(const std::string& qualified) {
  auto dot = qualified.rfind('.');
  return dot == std::string::npos ? qualified : qualified.substr(dot + 1);
}

std::string boolText(bool b) { return b ? "true" : "false"; }

// A JSON value as the log lines show it: texts bare, maps "{key: value, ...}".
std::string plainText(const core::Json& v) {
  // Nested texts are bare too, because the containers recurse through this function rather than
  // through dump(), which would put quotes around them.
  if (v.is_string()) return v.get<std::string>();
  if (v.is_object()) {
    std::string out = "{";
    bool first = true;
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (!first) out += ", ";
      first = false;
      out += it.key() + ": " + plainText(it.value());
    }
    return out + "}";
  }
  if (v.is_array()) {
    std::string out = "[";
    for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + plainText(v[i]);
    return out + "]";
  }
  if (v.is_null()) return "null";
  return v.dump();
}

// A day marked as made up but without a time prints "madeUp: null", so the log tells it apart from
// a day that was not made up.
std::string fastingDayText(const FastingDay& f) {
  std::string madeUp = f.isMadeUp ? "✓ madeUp: " + (f.dateTimeMadeUp ? iso(*f.dateTimeMadeUp) : std::string("null"))
                                  : std::string("✗ not made up");
  return "{date: " + iso(f.date) + ", reason: " + f.reason + ", " + madeUp + "}";
}

// The second argument to list() marks the items as fasting days, which formatValueForLog prints
// one to a line because each item is long.
ReportedValue fastingDayList(const std::vector<FastingDay>& days) {
  std::vector<std::string> items;
  items.reserve(days.size());
  for (const auto& d : days) items.push_back(fastingDayText(d));
  return ReportedValue::list(std::move(items), true);
}

// The count in brackets is that of the full list, even when the items are cut. Seven fasting days
// print five lines, then "... and 2 more" and "(7 items)"; twelve plain items print ten, then
// "..." and "(12 items)".
std::string formatValueForLog(const ReportedValue& v) {
  if (!v.isList) return v.text;
  if (v.items.empty()) return "[] (empty)";
  std::string out;
  if (v.fastingDays) {
    out = "[\n    ";
    for (size_t i = 0; i < v.items.size() && i < 5; ++i) out += (i ? ",\n    " : "") + v.items[i];
    if (v.items.size() > 5) out += "\n    ... and " + std::to_string(v.items.size() - 5) + " more";
    return out + "\n  ] (" + std::to_string(v.items.size()) + " items)";
  }
  out = "[";
  for (size_t i = 0; i < v.items.size() && i < 10; ++i) out += (i ? ", " : "") + v.items[i];
  if (v.items.size() > 10) out += "...";
  return out + "] (" + std::to_string(v.items.size()) + " items)";
}

// Adds nothing for a scalar value. An empty list adds a count of 0 and no sample key, so a reader
// of the context has to treat the sample as optional.
void addSample(core::Json& context, const char* countKey, const char* sampleKey, const ReportedValue& v) {
  if (!v.isList) return;
  context[countKey] = v.items.size();
  if (v.items.empty()) return;
  std::string sample;
  for (size_t i = 0; i < v.items.size() && i < 5; ++i) sample += (i ? ", " : "") + v.items[i];
  context[sampleKey] = sample;
}

const char* labelOf(bool sqlite) { return sqlite ? kSqliteLabel : kSharedPrefsLabel; }

// Compares two day-to-prayer maps cell by cell and reports how many cells differ, which store is
// ahead and the first few differences. An absent day or prayer is read as 0, so an explicit 0 and
// a missing cell are equal here. Two maps that compare unequal with != can therefore still give a
// "delta_size" of 0 and "equal".
core::Json describePrayerMapDiff(const DayPrayerStatuses& primary, const DayPrayerStatuses& shadow,
                                 bool sqliteWasPrimary) {
  const char* primaryLabel = labelOf(sqliteWasPrimary);
  const char* secondaryLabel = labelOf(!sqliteWasPrimary);
  int64_t delta = 0, primaryAhead = 0, secondaryAhead = 0;
  core::Json cells = core::Json::array();
  // A shared empty map stands in for a day that one side lacks, so visitDay needs no special case
  // and can keep taking references.
  static const std::map<PrayerName, int64_t> kNone;
  auto visitDay = [&](const core::DateTime& day, const std::map<PrayerName, int64_t>& p,
                      const std::map<PrayerName, int64_t>& s) {
    auto cell = [&](PrayerName prayer) {
      auto pi = p.find(prayer);
      auto si = s.find(prayer);
      int64_t a = pi == p.end() ? 0 : pi->second;
      int64_t b = si == s.end() ? 0 : si->second;
      // From here on the cell differs and is counted, even when the list below is already full.
      if (a == b) return;
      ++delta;
      (a > b ? primaryAhead : secondaryAhead)++;
      // Days come from ordered maps, with the primary's days visited before those found only in
      // the shadow, so the same input gives the same listed cells.
      if (cells.size() < kMaxListed) {
        core::Json c = core::Json::object();
        c["day"] = unpaddedDayText(day);
        c["prayer"] = std::string(name(prayer));
        c[primaryLabel] = a;
        c[secondaryLabel] = b;
        cells.push_back(std::move(c));
      }
    };
    for (const auto& [prayer, _] : p) cell(prayer);
    // Prayers present on both sides were handled by the loop above; skipping them here keeps a
    // cell from being counted twice.
    for (const auto& [prayer, _] : s) {
      if (!p.count(prayer)) cell(prayer);
    }
  };
  for (const auto& [day, prayers] : primary) {
    auto it = shadow.find(day);
    visitDay(day, prayers, it == shadow.end() ? kNone : it->second);
  }
  // Only days absent from the primary are left to visit, since the first loop already paired the
  // shared days.
  for (const auto& [day, prayers] : shadow) {
    if (!primary.count(day)) visitDay(day, kNone, prayers);
  }
  core::Json out = core::Json::object();
  out["delta_size"] = delta;
  // The store with the higher value in more cells is named, whatever the size of the gaps. A tie
  // goes to the primary: with two cells higher on each side the primary's label is reported, and
  // "equal" is kept for no differing cell at all.
  out["which_store_ahead"] = delta == 0                        ? std::string("equal")
                             : primaryAhead >= secondaryAhead ? std::string(primaryLabel)
                                                              : std::string(secondaryLabel);
  out["differing_cells"] = std::move(cells);
  return out;
}

// The shape shared by day sets and record lists: what only each side has, in its order.
core::Json describeOnlyIn(const std::vector<std::string>& onlyPrimary, const std::vector<std::string>& onlyShadow,
                          bool sqliteWasPrimary) {
  core::Json out = core::Json::object();
  // Both sides add to the delta. With 12 entries found only in the primary and 3 only in the
  // shadow it is 15, the primary is named as ahead, and the lists hold 10 and 3 entries.
  out["delta_size"] = onlyPrimary.size() + onlyShadow.size();
  // "equal" means that both sides have the same number of unmatched entries, not that nothing
  // differs: one unmatched entry on each side gives "equal" with a delta of 2.
  out["which_store_ahead"] = onlyPrimary.size() == onlyShadow.size() ? std::string("equal")
                             : onlyPrimary.size() > onlyShadow.size() ? std::string(labelOf(sqliteWasPrimary))
                                                                      : std::string(labelOf(!sqliteWasPrimary));
  auto firstTen = [](const std::vector<std::string>& v) {
    core::Json a = core::Json::array();
    for (size_t i = 0; i < v.size() && i < kMaxListed; ++i) a.push_back(v[i]);
    return a;
  };
  out[std::string("only_in_") + labelOf(sqliteWasPrimary)] = firstTen(onlyPrimary);
  out[std::string("only_in_") + labelOf(!sqliteWasPrimary)] = firstTen(onlyShadow);
  return out;
}

// Days are matched as DateTime values and turned into text only for the report; the set's order
// carries over to the lists.
core::Json describeDaySetDiff(const std::set<core::DateTime>& primary, const std::set<core::DateTime>& shadow,
                              bool sqliteWasPrimary) {
  std::vector<std::string> onlyPrimary, onlyShadow;
  for (const auto& d : primary) {
    if (!shadow.count(d)) onlyPrimary.push_back(unpaddedDayText(d));
  }
  for (const auto& d : shadow) {
    if (!primary.count(d)) onlyShadow.push_back(unpaddedDayText(d));
  }
  return describeOnlyIn(onlyPrimary, onlyShadow, sqliteWasPrimary);
}

// Matches by membership, so order plays no part. Repeats do not pair off one by one: {a, a}
// against {a} gives no unmatched entry, while {a, a} against an empty list gives two. The hash
// sets are for lookup, and walking the vectors keeps the output in input order.
core::Json describeListDiff(const std::vector<std::string>& primary, const std::vector<std::string>& shadow,
                            bool sqliteWasPrimary) {
  std::unordered_set<std::string> inPrimary(primary.begin(), primary.end());
  std::unordered_set<std::string> inShadow(shadow.begin(), shadow.end());
  std::vector<std::string> onlyPrimary, onlyShadow;
  for (const auto& s : primary) {
    if (!inShadow.count(s)) onlyPrimary.push_back(s);
  }
  for (const auto& s : shadow) {
    if (!inPrimary.count(s)) onlyShadow.push_back(s);
  }
  return describeOnlyIn(onlyPrimary, onlyShadow, sqliteWasPrimary);
}

// A key that exists in both is overwritten by the value of the second object, so the order of the
// calls that build a context decides which value stays.
void appendAll(core::Json& into, const core::Json& from) {
  for (auto it = from.begin(); it != from.end(); ++it) into[it.key()] = it.value();
}

// Text made up entirely of white space becomes empty; testing npos first keeps the length
// arithmetic below from using it.
std::string trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\n\r\f\v");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\n\r\f\v");
  return s.substr(b, e - b + 1);
}

// Brings number texts to one spelling, so that "07" and " 7 " both read as 7 and give the same
// signature. Text that does not parse as an integer is compared as trimmed text.
std::string signaturePart(const std::string& s) {
  std::string t = trimmed(s);
  int64_t n;
  return parseInt64(t, n) ? std::to_string(n) : t;
}

// The numbers of this process's status-write notes, one sequence for every instance and thread.
uint64_t nextNoteNumber() {
  static std::atomic<uint64_t> last{0};
  // The pre-increment on the atomic returns a distinct value to concurrent callers, starting with
  // 1.
  return ++last;
}

}  // namespace

// Month and day get no leading zeros, so month 3 and day 5 end in "-3-5". This is report text and
// does not sort in date order.
std::string unpaddedDayText(const core::DateTime& day) {
  return std::to_string(day.year()) + "-" + std::to_string(day.month()) + "-" + std::to_string(day.day());
}

// Identifies a fasting day by its date parts and kind. The id is left out, so records that differ
// in the id alone match.
std::string sunnahFastingSignature(const SunnahFastingDay& day) {
  return signaturePart(day.year) + "|" + signaturePart(day.month) + "|" + signaturePart(day.day) + "|" +
         trimmed(day.sunnahFast);
}

// An open period writes "null" for its end: start day key 20, start prayer 1, no end and entered
// by the user gives "20|1|null|null|true". It therefore never matches the same period once it has
// been closed.
std::string menstruationPeriodSignature(const MenstruationPeriodEntry& p) {
  auto opt = [](const std::optional<int64_t>& v) { return v ? std::to_string(*v) : std::string("null"); };
  return std::to_string(p.startDayKey) + "|" + std::to_string(p.startPrayer) + "|" + opt(p.endDayKey) + "|" +
         opt(p.endPrayer) + "|" + boolText(p.userEntered);
}

// The working state, held by shared_ptr. The static coroutines below take that pointer by value so
// the state outlives their suspensions, even when the repository object is destroyed while a read,
// write or shadow query is still running.
struct DualWriteTrackerRepository::Impl : std::enable_shared_from_this<Impl> {
  std::shared_ptr<SharedPrefsTrackerRepository> prefs;
  std::shared_ptr<TrackerRepository> sql;
  // The SQL store of the shadow reads: the app's own in the background (nothing on screen waits
  // for a comparison), else the given store.
  std::shared_ptr<TrackerRepository> shadowSql;
  // Not owned. The object has to outlive this Impl, including background work that still holds it.
  TrackerSqliteSessionHealth* health = nullptr;
  core::Duration sqliteReadTimeout = kSqliteReadTimeout;
  TrackerDiscrepancyLogger discrepancyLogger;
  ReadStatistics statistics;
  // Counts dual writes as they start and never goes down, so a reader can tell that one began
  // after its snapshot even if it has already finished. Writes to a single store do not move it.
  int64_t writeSequence = 0;
  // Dual writes started but not yet finished in both stores; more than one can be running at once.
  int64_t pendingDualWrites = 0;
  // Set while a shadow query is running, and its presence makes scheduleShadowQuery skip a new
  // one.
  std::optional<runtime::Future<void>> shadowTask;
  // Numbers the shadow tasks, so a finishing task clears the handle only while it is still the
  // latest.
  uint64_t shadowSeq = 0;
  // Sticky: a failed or late SQLite read, a failed SQLite shadow query or a dual write with a
  // failed half sets it, and nothing here clears it. Later primary reads go to the preferences and
  // shadow queries are skipped, while dual writes still try both stores.
  bool sqliteSessionFallback = false;
  // The provider's instance mends what a killed writer left before its first operation.
  bool reconcileOnFirstUse = false;
  std::optional<runtime::Future<int64_t>> reconciling;

  explicit Impl(TrackerSqliteSessionHealth* h) : health(h) {}

  // --- primary choice ---

  bool useSqliteReads() const {
    try {
      return sqliteReadsInEffect(TrackerStorageSwitches::current(), *health);
    } catch (...) {
      return false;  // no preference store: it fails the read on its own
    }
  }
  bool useSqlitePrimary() const { return !sqliteSessionFallback && useSqliteReads(); }
  TrackerRepository& primary() { return useSqlitePrimary() ? *sql : static_cast<TrackerRepository&>(*prefs); }
  WriteState captureWriteState() const { return {writeSequence, pendingDualWrites}; }

  // Tries SQLite first when it is in effect, and answers the same call from the preferences if
  // SQLite fails or overruns its bound, so the caller sees a failure only when the preferences
  // fail too. The op is copied into the first attempt because the fallback may need it again.
  template <class T>
  static runtime::Future<PrimaryRead<T>> readPrimary(std::shared_ptr<Impl> self, std::string label, StoreOp<T> op) {
    if (!self->sqliteSessionFallback && self->useSqliteReads()) {
      Outcome<T> outcome;
      try {
        // capture goes inside the time limit, not around it. An SQL failure then comes back as an
        // outcome, and what the catch sees is the wait itself failing.
        auto bounded = runtime::withTimeout(capture<T>(op, *self->sql), self->sqliteReadTimeout);
        outcome = co_await bounded;
      } catch (...) {
        outcome.error = std::current_exception();  // the bound ran out; the late answer is dropped
      }
      if (!outcome.error) {
        // Counted on success; a failed attempt counts as a fallback and then as a preference read,
        // so one logical read is not counted twice in the total.
        self->statistics.sqliteReads++;
        co_return PrimaryRead<T>{true, std::move(*outcome.value)};
      }
      // The flag is set before the preferences are awaited, so other reads that start during that
      // wait already avoid SQLite.
      self->sqliteSessionFallback = true;
      self->statistics.primaryFallbacks++;
      self->health->markUnhealthy(outcome.error, label);
    }
    auto reading = op(*self->prefs);
    T value = co_await reading;
    self->statistics.sharedPrefsReads++;
    co_return PrimaryRead<T>{false, std::move(value)};
  }

  // --- shadow reads ---

  using Comparer = std::function<Verdict(bool sqliteWasPrimary)>;

  // The path shared by the public getters. The caller gets the primary answer without waiting for
  // the comparison, and a difference is logged but never changes the value returned. The compare
  // function receives the primary value, the shadow value and whether SQLite was the primary, in
  // that order.
  template <class T>
  static runtime::Future<T> read(std::shared_ptr<Impl> self, std::string label, core::Json errorContext,
                                 StoreOp<T> op, std::function<Verdict(const T&, const T&, bool)> compare) {
    if (auto pending = self->firstUse(self)) {
      auto waiting = awaitFirstUse(*pending);
      co_await waiting;
    }
    // Has to come before the primary read. Taken afterwards, it would miss a dual write that
    // started while the primary was being read, and the old and new values would be reported as a
    // difference between the stores.
    WriteState snapshot = self->captureWriteState();
    auto reading = readPrimary<T>(self, label, op);
    PrimaryRead<T> result = co_await reading;
    bool shadowOn = false;
    try {
      // If the switch cannot be read, shadowOn stays false: the read still succeeds, without a
      // comparison.
      shadowOn = TrackerStorageSwitches::current().shadowQueries();
    } catch (...) {
    }
    if (shadowOn) {
      // Copied before the result is moved out to the caller below, because the shadow task needs
      // its own value to compare later.
      T primaryValue = result.value;
      bool sqliteWasPrimary = result.sqliteWasPrimary;
      scheduleShadowQuery(self, [self, label, errorContext, op, compare, snapshot, sqliteWasPrimary,
                                 primaryValue]() -> runtime::Future<void> {
        return runShadow<T>(self, label, errorContext, op, compare, snapshot, sqliteWasPrimary, primaryValue);
      });
    }
    co_return std::move(result.value);
  }

  // Runs at most one shadow query at a time and drops the others instead of queuing them, so a
  // burst of reads does not become a backlog of comparisons. Skipped queries have their own
  // counters and stay out of shadowQueries, which is the divisor of the discrepancy rate.
  static void scheduleShadowQuery(const std::shared_ptr<Impl>& self, std::function<runtime::Future<void>()> task) {
    auto state = self->health->state();
    if (self->sqliteSessionFallback || state == TrackerSqliteSessionHealthState::checking ||
        state == TrackerSqliteSessionHealthState::unhealthy) {
      self->statistics.skippedUnhealthy++;
      return;
    }
    if (self->shadowTask) {
      self->statistics.skippedWhileBusy++;
      return;
    }
    self->statistics.shadowQueries++;
    uint64_t seq = ++self->shadowSeq;
    auto running = runShadowTask(self, std::move(task), seq);
    // A task that is already done has run its own cleanup, and storing its handle now would leave
    // shadowTask set for good and block later comparisons.
    if (!running.isDone()) self->shadowTask = running;
  }

  static runtime::Future<void> runShadowTask(std::shared_ptr<Impl> self, std::function<runtime::Future<void>()> task,
                                             uint64_t seq) {
    try {
      // Gives up the current turn first, so the primary answer can reach its caller before the
      // comparison begins any work.
      auto nextTurn = runtime::delay(core::Duration::zero());
      co_await nextTurn;
      auto running = task();
      co_await running;
    } catch (...) {
      // A last resort for what escapes the task. runShadow handles its own store failures, so this
      // path only counts and logs.
      self->trackShadowQueryError(std::current_exception(), "shadow_query_runner");
    }
    if (self->shadowSeq == seq) self->shadowTask.reset();
  }

  // Asks the store that did not answer, compares, and reports a difference that a concurrent write
  // cannot explain. For SQLite as the shadow it uses shadowSql, not the store of the primary
  // reads.
  template <class T>
  static runtime::Future<void> runShadow(std::shared_ptr<Impl> self, std::string label, core::Json errorContext,
                                         StoreOp<T> op, std::function<Verdict(const T&, const T&, bool)> compare,
                                         WriteState snapshot, bool sqliteWasPrimary, T primaryValue) {
    try {
      TrackerRepository& other = sqliteWasPrimary ? static_cast<TrackerRepository&>(*self->prefs) : *self->shadowSql;
      auto reading = op(other);
      T shadowValue = co_await reading;
      Verdict verdict = compare(primaryValue, shadowValue, sqliteWasPrimary);
      if (!verdict.differs) co_return;
      // With sequence 4 and nothing pending at the snapshot, a dual write that starts before this
      // point makes the sequence 5 and the difference is dropped. A write already pending at the
      // snapshot drops it too, although the sequence has not moved. Matching answers returned
      // above, so "suppressed" counts differences alone.
      if (self->writeSequence != snapshot.sequence || snapshot.pending != 0) {
        self->statistics.suppressed++;
        co_return;
      }
      auto reporting = trackDiscrepancy(self, label, std::move(verdict));
      co_await reporting;
    } catch (...) {
      self->handleShadowQueryError(errorContext, std::current_exception(), label, !sqliteWasPrimary);
    }
  }

  void trackShadowQueryError(std::exception_ptr error, const std::string& label) {
    statistics.shadowQueryErrors++;
    ZandrelLogger::error("Shadow query error in " + label + ": " + describeError(error), kCategory, std::string());
  }

  // The reaction depends on the store that failed. A failure with SQLite as the shadow ends its
  // use as primary for the session, before a user's read depends on it; with the preferences as
  // the shadow it is logged and SQLite stays primary.
  void handleShadowQueryError(const core::Json& errorContext, std::exception_ptr error, const std::string& label,
                              bool shadowWasSql) {
    trackShadowQueryError(error, label);
    if (shadowWasSql) {
      sqliteSessionFallback = true;
      health->markUnhealthy(error, "shadow_" + label);
    } else {
      discrepancyLogger.logMigrationError(errorContext, error, "shadow_query_" + label, {});
    }
  }

  // Takes the verdict by value because buildDiscrepancyContext borrows it by reference across its
  // own suspensions; this coroutine's frame keeps it alive until the context is complete.
  static runtime::Future<void> trackDiscrepancy(std::shared_ptr<Impl> self, std::string label, Verdict verdict) {
    auto& s = self->statistics;
    s.discrepanciesFound++;
    s.lastDiscrepancyTime = core::DateTime::now();
    // A label without an entry starts from 0, so its first difference stores 1.
    s.discrepanciesByType[label] = s.discrepanciesByType.value(label, int64_t(0)) + 1;
    auto building = buildDiscrepancyContext(self, label, verdict);
    core::Json context = co_await building;
    ZandrelLogger::warning("⚠️ DISCREPANCY in " + label + "\n  SharedPrefs: " +
                               formatValueForLog(verdict.preferenceValue) + "\n  SQLite: " +
                               formatValueForLog(verdict.sqliteValue) + "\n  Context: " + plainText(context),
                           kCategory);
    self->discrepancyLogger.logDiscrepancy(context, label, verdict.preferenceValue, verdict.sqliteValue);
  }

  // Gathers the report's context, with extra samples from both stores for labels that contain
  // "menstruation". Those samples are read now, after the comparison, so they can be newer than
  // the two values compared. A failed sample is recorded in the context and does not stop the
  // report.
  static runtime::Future<core::Json> buildDiscrepancyContext(std::shared_ptr<Impl> self, std::string label,
                                                             const Verdict& verdict) {
    core::Json context = core::Json::object();
    context["primary_value"] = formatValueForLog(verdict.preferenceValue);
    context["secondary_value"] = formatValueForLog(verdict.sqliteValue);
    appendAll(context, verdict.extra);
    // A substring test, so "menstruation_periods" and "prayer_excused_for_menstruation" match,
    // while "is_menstruating" does not.
    if (label.find("menstruation") != std::string::npos) {
      try {
        auto reading = self->prefs->getMenstruationDatesString();
        std::string raw = co_await reading;
        int64_t pieces = 0;
        size_t start = 0;
        while (true) {
          size_t bar = raw.find('|', start);
          // Counts the non-empty pieces between bars. For "a||b|" the pieces are "a", "", "b" and
          // "", which gives 2; an empty string gives 0.
          if ((bar == std::string::npos ? raw.size() : bar) > start) ++pieces;
          if (bar == std::string::npos) break;
          start = bar + 1;
        }
        context["raw_sharedprefs_string"] = raw;
        context["sharedprefs_entry_count"] = pieces;
      } catch (...) {
        context["sharedprefs_fetch_error"] = describeError(std::current_exception());
      }
      try {
        auto reading = self->shadowSql->getMenstruationPeriods();
        auto periods = co_await reading;
        std::string entries;
        for (size_t i = 0; i < periods.size() && i < kMaxListed; ++i) {
          const auto& p = periods[i];
          // substr stops at the end of the text, so an id of fewer than eight characters is shown
          // whole.
          entries += (i ? ", " : "") + std::string("id:") + p.id.substr(0, 8) +
                     " start:" + std::to_string(p.startDayKey) +
                     " end:" + (p.endDayKey ? std::to_string(*p.endDayKey) : std::string("null"));
        }
        context["sqlite_entry_count"] = periods.size();
        context["sqlite_entries"] = entries;
      } catch (...) {
        context["sqlite_sample_error"] = describeError(std::current_exception());
      }
    }
    // These run after the verdict's extra fields were copied in, so for list values the counts
    // here replace any "primary_count" or "secondary_count" already present.
    addSample(context, "primary_count", "primary_sample", verdict.preferenceValue);
    addSample(context, "secondary_count", "secondary_sample", verdict.sqliteValue);
    co_return context;
  }

  // --- writes ---

  void trackWrite(const std::string& label, const core::Json& details) {
    bool dual = false;
    try {
      dual = TrackerStorageSwitches::current().dualWrites();
    } catch (...) {
    }
    (dual ? statistics.dualWrites : statistics.sharedPrefsWrites)++;
    ZandrelLogger::debug("Write " + label + " to " + (dual ? "Dual" : "SharedPrefs") + ": " + plainText(details),
                         kCategory);
  }

  // Stops the use of SQLite reads after a dual write in which at least one half failed, since the
  // two stores may now disagree. The result says whether that was also saved for later sessions; a
  // failure to save it is logged and never replaces the write's own error.
  static runtime::Future<bool> quarantineAfterPartialWrite(std::shared_ptr<Impl> self, std::string label,
                                                           std::exception_ptr prefsError, std::exception_ptr sqlError) {
    // The session flag and the health state come first, so reads in this process are already
    // redirected while the durable mark is being saved, and remain so if saving it fails.
    self->sqliteSessionFallback = true;
    // The SQLite error is preferred as the stated cause, with the preference error used when the
    // SQLite half succeeded. Reporting is turned off here because dualWrite logs the partial write
    // itself.
    self->health->markUnhealthy(sqlError ? sqlError : prefsError, "write_" + label, {}, {.reportFailure = false});
    try {
      auto& store = platform::SharedPrefs::instance();
      auto persisting =
          TrackerSqliteMigrationState::invalidateAfterPartialWrite(label, store, prefsError != nullptr,
                                                                   sqlError != nullptr);
      co_await persisting;
      co_return true;
    } catch (...) {
      ZandrelLogger::error("Could not persist SQLite read quarantine after " + label + ": " +
                               describeError(std::current_exception()),
                           kCategory, std::string());
      co_return false;
    }
  }

  // Both halves run; the preference half's failure is the caller's, the SQL half's alone is not.
  template <class T>
  static runtime::Future<Outcome<T>> dualWrite(std::shared_ptr<Impl> self, std::string label, core::Json context,
                                               StoreOp<T> op) {
    // Both counters move before either half starts, so a shadow comparison that overlaps any part
    // of this write can see it.
    self->writeSequence++;
    self->pendingDualWrites++;
    Outcome<T> prefsHalf, sqlHalf;
    try {
      auto first = capture<T>(op, *self->prefs);
      // The second half is created before the first is awaited, and capture holds back their
      // errors, so a failing preference write does not keep the SQLite write from being made.
      auto second = capture<T>(op, *self->sql);
      prefsHalf = co_await first;
      sqlHalf = co_await second;
    } catch (...) {
      self->pendingDualWrites--;
      throw;
    }
    // Lowered once both halves are done and before the quarantine is saved. The catch above does
    // the same on its path; a missed decrement would suppress differences for the rest of this
    // object's life.
    self->pendingDualWrites--;
    if (!prefsHalf.error && !sqlHalf.error) co_return prefsHalf;
    // Reached also when both halves failed. In that case the quarantine is still recorded and the
    // preference error is the one thrown to the caller.
    auto quarantining = quarantineAfterPartialWrite(self, label, prefsHalf.error, sqlHalf.error);
    bool durable = co_await quarantining;
    core::Json failure = context;
    if (sqlHalf.error) failure["sqlite_error_class"] = describeErrorType(sqlHalf.error);
    failure["expected_schema_version"] = TrackerSchema::kSchemaVersion;
    auto readiness = self->health->lastReadiness();
    // -1 stands for a schema version that was never read.
    failure["user_version"] = readiness ? readiness->userVersion : int64_t(-1);
    failure["fallback_state"] = "local_store_session_sticky";
    failure["durable_sqlite_read_quarantine"] = durable;
    failure["database_deleted"] = false;
    self->discrepancyLogger.logPartialWriteFailure(failure, label, prefsHalf.error != nullptr,
                                                   sqlHalf.error != nullptr);
    // Thrown only after the quarantine and the failure report, so an error leaving this function
    // does not skip either.
    if (prefsHalf.error) std::rethrow_exception(prefsHalf.error);
    ZandrelLogger::warning("Write " + label + " kept in SharedPrefs; the SQLite half failed: " +
                               describeError(sqlHalf.error),
                           kCategory);
    // The preference result is returned although the SQLite half failed, so the caller sees a
    // successful write. SQLite is left behind, which is why its reads were shut off above.
    co_return prefsHalf;
  }

  static bool dualWritesOn() {
    try {
      return TrackerStorageSwitches::current().dualWrites();
    } catch (...) {
      return true;  // the flag's own fallback
    }
  }

  // Before the two halves of a status write start, the write is noted in the preference store,
  // on disk, under a key of its own (this process and a number): a crash between the halves leaves
  // the note, and whichever process next opens the tracker brings the two stores together
  // (reconcileInterruptedStatusWrites). Another writer's notes are never touched.
  static runtime::Future<std::optional<std::string>> noteInFlight(std::vector<std::string> entries) {
    if (entries.empty()) co_return std::nullopt;
    // Held before the note is stored: from any namespace the note is this live writer's.
    (void)platform::holdLiveness();
    std::string key = std::string(DualWriteTrackerRepository::kStatusWriteNotePrefix) + platform::processIdentity() +
                      "." + std::to_string(nextNoteNumber());
    try {
      auto noting = platform::SharedPrefs::instance().setStringList(key, std::move(entries));
      // A store that answers false leads to a warning, and the key is still returned: the write
      // goes ahead, and clearing a key that may not be there is attempted anyway.
      if (!co_await noting) ZandrelLogger::warning("Could not note the status write in flight", kCategory);
    } catch (...) {
      co_return std::nullopt;  // no store: the preference half fails on its own
    }
    co_return key;
  }
  static void clearInFlight(const std::optional<std::string>& note) {
    if (!note) return;
    try {
      // Not waited for: a note left by a crash now only makes a later start compare two equal stores.
      runtime::unawaited(platform::SharedPrefs::instance().remove(*note), "status write in flight");
    } catch (...) {
    }
  }

  // The provider's instance, at its first operation: what a writer killed between the halves
  // left is mended first, in whichever process opens the tracker first.
  // Nothing to wait for (no await, so the operation's own order of work is kept) once it ran.
  std::optional<runtime::Future<int64_t>> firstUse(const std::shared_ptr<Impl>& self) {
    // Returns a future only when there is something to wait for. Operations that arrive during the
    // repair share the one future, and a repair that has ended, with success or failure, is not
    // started again by a later operation.
    if (!reconcileOnFirstUse) return std::nullopt;
    if (!reconciling) reconciling = reconcile(self);
    if (reconciling->isDone()) return std::nullopt;
    return reconciling;
  }
  static runtime::Future<void> awaitFirstUse(runtime::Future<int64_t> reconciling) {
    try {
      co_await reconciling;
    } catch (...) {
      // Logged where it failed; the operation goes on.
    }
  }

  static runtime::Future<int64_t> reconcile(std::shared_ptr<Impl> self);

  // A write of one label: dual, else the primary store alone; then the record and the hook.
  // `inFlight` names the statuses a dual write sets, noted until both halves are done.
  template <class T>
  static runtime::Future<T> write(std::shared_ptr<Impl> self, std::string label, core::Json context, StoreOp<T> op,
                                  std::function<std::optional<core::Json>(bool dual)> details,
                                  std::vector<std::string> inFlight = {}) {
    if (auto pending = self->firstUse(self)) {
      auto waiting = awaitFirstUse(*pending);
      co_await waiting;
    }
    bool dual = dualWritesOn();
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    if (dual) {
      // The note has to be awaited before dualWrite is called, or a crash could fall between the
      // halves with nothing on record. A write that names no statuses gets no note.
      auto noting = noteInFlight(std::move(inFlight));
      auto note = co_await noting;
      try {
        auto writing = dualWrite<T>(self, label, std::move(context), op);
        // This value is always set: dualWrite throws when the preference half failed and returns
        // that half otherwise. The dereference at the end relies on it.
        result = (co_await writing).value;
      } catch (...) {
        // An ordinary failure is not an interruption. The caller gets the error and the note is
        // removed, so no later repair pushes through a write that was reported as failed.
        clearInFlight(note);
        throw;
      }
      clearInFlight(note);
    } else {
      // With dual writes off, only the store that is primary at this moment is written, and its
      // exception goes straight to the caller without a quarantine.
      auto writing = op(self->primary());
      if constexpr (std::is_void_v<T>) {
        co_await writing;
        result = true;
      } else {
        result = co_await writing;
      }
    }
    // Reached only after success. Returning no details skips both the log line and the counter,
    // which lets an operation record its own entries, as the batch marking does.
    if (auto d = details(dual)) self->trackWrite(label, *d);
    if constexpr (!std::is_void_v<T>) co_return std::move(*result);
  }
};

DualWriteTrackerRepository::DualWriteTrackerRepository() : DualWriteTrackerRepository(Stores{}) {}

// A SQLite store passed in serves primary and shadow reads alike. Without one, two separate
// repositories are made, the second for shadow queries. A null health pointer selects the shared
// instance.
DualWriteTrackerRepository::DualWriteTrackerRepository(Stores stores)
    : impl_(std::make_shared<Impl>(stores.sessionHealth ? stores.sessionHealth
                                                        : &TrackerSqliteSessionHealth::instance())) {
  impl_->prefs = stores.sharedPrefs ? std::move(stores.sharedPrefs) : std::make_shared<SharedPrefsTrackerRepository>();
  if (stores.sqlite) {
    impl_->sql = impl_->shadowSql = std::move(stores.sqlite);
  } else {
    impl_->sql = std::make_shared<SqliteTrackerRepository>();
    impl_->shadowSql = std::make_shared<SqliteTrackerRepository>(nullptr, true);
  }
  impl_->sqliteReadTimeout = stores.sqliteReadTimeout;
}

DualWriteTrackerRepository::~DualWriteTrackerRepository() = default;

SharedPrefsTrackerRepository& DualWriteTrackerRepository::sharedPrefsRepository() const { return *impl_->prefs; }
TrackerRepository& DualWriteTrackerRepository::sqliteRepository() const { return *impl_->sql; }
bool DualWriteTrackerRepository::sqliteSessionFallback() const { return impl_->sqliteSessionFallback; }
// SQL changes are not stamped: only the preference store's answers can be kept.
std::optional<uint64_t> DualWriteTrackerRepository::readStamp() const {
  if (impl_->useSqlitePrimary()) return std::nullopt;
  return impl_->prefs->readStamp();
}
// Empty when no shadow query is running. The future is a copy of the handle, so a caller can wait
// on it even after the finished task has cleared the field.
std::optional<runtime::Future<void>> DualWriteTrackerRepository::shadowTask() const { return impl_->shadowTask; }

namespace {

// Turns a primary and shadow pair into store order, which the reports use. With SQLite as primary,
// a primary of 2 and a shadow of 1 are reported as preference 1 and SQLite 2.
template <class T>
Verdict scalarVerdict(const T& primary, const T& shadow, bool sqliteWasPrimary, core::Json extra = core::Json::object()) {
  Verdict v;
  v.differs = primary != shadow;
  const T& pref = sqliteWasPrimary ? shadow : primary;
  const T& sql = sqliteWasPrimary ? primary : shadow;
  v.preferenceValue = ReportedValue::of(pref);
  v.sqliteValue = ReportedValue::of(sql);
  v.extra = std::move(extra);
  return v;
}

core::Json datePrayerContext(const core::DateTime& date, PrayerName prayer) {
  core::Json j = core::Json::object();
  j["date"] = iso(date);
  j["prayer_name"] = std::string(name(prayer));
  return j;
}

core::Json badgeContext(int64_t badge) {
  core::Json j = core::Json::object();
  j["badge_index"] = badge;
  return j;
}

// Reports sizes in place of contents and leaves "differs" false, so the caller has to set it by
// its own rule.
Verdict countsVerdict(size_t primaryCount, size_t shadowCount, bool sqliteWasPrimary) {
  Verdict v;
  size_t pref = sqliteWasPrimary ? shadowCount : primaryCount;
  size_t sql = sqliteWasPrimary ? primaryCount : shadowCount;
  v.preferenceValue = ReportedValue::of(int64_t(pref));
  v.sqliteValue = ReportedValue::of(int64_t(sql));
  return v;
}

// The rule of the three list reads: a signature on one side only, or different lengths.
Verdict listVerdict(const std::vector<std::string>& primary, const std::vector<std::string>& shadow,
                    bool sqliteWasPrimary, core::Json extra) {
  // Two checks work together: unmatched signatures find different entries, and the lengths find
  // repeats that membership misses. {a, a} against {a} has a delta of 0 but lengths 2 and 1, so it
  // differs. The same entries in another order do not.
  Verdict v = countsVerdict(primary.size(), shadow.size(), sqliteWasPrimary);
  core::Json diff = describeListDiff(primary, shadow, sqliteWasPrimary);
  v.differs = diff["delta_size"].get<int64_t>() >= 1 || primary.size() != shadow.size();
  v.extra = std::move(extra);
  v.extra["primary_count"] = primary.size();
  v.extra["secondary_count"] = shadow.size();
  // Added after the counts, so the description of the difference would win if a key were shared.
  appendAll(v.extra, diff);
  return v;
}

std::vector<std::string> sunnahSignatures(const std::vector<SunnahFastingDay>& days) {
  std::vector<std::string> out;
  for (const auto& d : days) out.push_back(sunnahFastingSignature(d));
  return out;
}

Verdict mapVerdict(const DayPrayerStatuses& primary, const DayPrayerStatuses& shadow, bool sqliteWasPrimary,
                   core::Json extra) {
  Verdict v = countsVerdict(primary.size(), shadow.size(), sqliteWasPrimary);
  // Uses exact map equality, which is stricter than the cell description: a day stored with 0 in
  // one map and absent from the other differs here, yet adds nothing to the delta.
  v.differs = primary != shadow;
  v.extra = std::move(extra);
  v.extra["primary_count"] = primary.size();
  v.extra["secondary_count"] = shadow.size();
  if (v.differs) appendAll(v.extra, describePrayerMapDiff(primary, shadow, sqliteWasPrimary));
  return v;
}

core::Json rangeContext(const core::DateTime& start, const core::DateTime& end) {
  core::Json j = core::Json::object();
  j["start"] = iso(start);
  j["end"] = iso(end);
  return j;
}

core::Json object() { return core::Json::object(); }

}  // namespace

// --- reads ---

runtime::Future<int64_t> DualWriteTrackerRepository::getPrayerStatus(core::DateTime date, PrayerName prayer) {
  auto ctx = datePrayerContext(date, prayer);
  return Impl::read<int64_t>(
      impl_, "prayer_status", ctx, [=](TrackerRepository& r) { return r.getPrayerStatus(date, prayer); },
      [ctx](const int64_t& p, const int64_t& s, bool sqlite) { return scalarVerdict(p, s, sqlite, ctx); });
}

runtime::Future<DayPrayerStatuses> DualWriteTrackerRepository::getPrayerStatusesForDateRange(core::DateTime start,
                                                                                           core::DateTime end) {
  auto ctx = rangeContext(start, end);
  return Impl::read<DayPrayerStatuses>(
      impl_, "prayer_statuses_for_date_range", ctx,
      [=](TrackerRepository& r) { return r.getPrayerStatusesForDateRange(start, end); },
      [ctx](const DayPrayerStatuses& p, const DayPrayerStatuses& s, bool sqlite) {
        return mapVerdict(p, s, sqlite, ctx);
      });
}

runtime::Future<ExcusedPrayersByDay> DualWriteTrackerRepository::getExcusedPrayers(core::DateTime start,
                                                                               core::DateTime end) {
  auto ctx = rangeContext(start, end);
  return Impl::read<ExcusedPrayersByDay>(
      impl_, "excused_prayers_for_date_range", ctx, [=](TrackerRepository& r) { return r.getExcusedPrayers(start, end); },
      [ctx](const ExcusedPrayersByDay& p, const ExcusedPrayersByDay& s, bool sqlite) {
        Verdict v = countsVerdict(p.size(), s.size(), sqlite);
        // Compares the full contents but reports only the number of days, so the two counts can be
        // equal in a reported difference.
        v.differs = p != s;
        v.extra = ctx;
        v.extra["primary_count"] = p.size();
        v.extra["secondary_count"] = s.size();
        return v;
      });
}

runtime::Future<DayPrayerStatuses> DualWriteTrackerRepository::getPrayerStatusesWithMenstruationInfo(
    core::DateTime start, core::DateTime end, std::vector<PrayerName> prayers) {
  auto ctx = rangeContext(start, end);
  ctx["prayers_count"] = prayers.size();
  return Impl::read<DayPrayerStatuses>(
      impl_, "prayer_statuses_with_menstruation_info", ctx,
      [=](TrackerRepository& r) { return r.getPrayerStatusesWithMenstruationInfo(start, end, prayers); },
      [ctx](const DayPrayerStatuses& p, const DayPrayerStatuses& s, bool sqlite) {
        return mapVerdict(p, s, sqlite, ctx);
      });
}

runtime::Future<std::set<core::DateTime>> DualWriteTrackerRepository::getCompletedDaysForRange(
    core::DateTime start, core::DateTime end, ExcusedPrayersByDay excused, std::vector<PrayerName> requiredPrayers) {
  auto ctx = rangeContext(start, end);
  ctx["required_prayers_count"] = requiredPrayers.size();
  return Impl::read<std::set<core::DateTime>>(
      impl_, "completed_days_for_range", ctx,
      [=](TrackerRepository& r) { return r.getCompletedDaysForRange(start, end, excused, requiredPrayers); },
      [ctx](const std::set<core::DateTime>& p, const std::set<core::DateTime>& s, bool sqlite) {
        Verdict v = countsVerdict(p.size(), s.size(), sqlite);
        // Equal sizes, with every primary day found in the shadow, are enough to prove two sets
        // equal, so no second pass over the shadow is needed.
        v.differs = p.size() != s.size();
        for (const auto& d : p) v.differs = v.differs || !s.count(d);
        v.extra = ctx;
        v.extra["primary_count"] = p.size();
        v.extra["secondary_count"] = s.size();
        if (v.differs) appendAll(v.extra, describeDaySetDiff(p, s, sqlite));
        return v;
      });
}

runtime::Future<std::vector<FastingDay>> DualWriteTrackerRepository::getMissedFastingDays() {
  using L = std::vector<FastingDay>;
  return Impl::read<L>(
      impl_, "missed_fasting_days", object(), [](TrackerRepository& r) { return r.getMissedFastingDays(); },
      [](const L& p, const L& s, bool sqlite) {
        Verdict v;
        // Uses the comparator's rule for equality instead of signatures, and puts the full lists
        // in store order so that the report shows the records themselves.
        v.differs = !TrackerValueComparator::fastingDaysEqual(p, s);
        v.preferenceValue = fastingDayList(sqlite ? s : p);
        v.sqliteValue = fastingDayList(sqlite ? p : s);
        return v;
      });
}

runtime::Future<int64_t> DualWriteTrackerRepository::getMissedFastingDaysCounter() {
  return Impl::read<int64_t>(
      impl_, "missed_fasting_days_counter", object(),
      [](TrackerRepository& r) { return r.getMissedFastingDaysCounter(); },
      [](const int64_t& p, const int64_t& s, bool sqlite) { return scalarVerdict(p, s, sqlite); });
}

runtime::Future<std::vector<SunnahFastingDay>> DualWriteTrackerRepository::getShawwalFastingDays() {
  using L = std::vector<SunnahFastingDay>;
  return Impl::read<L>(
      impl_, "shawwal_fasting_days", object(), [](TrackerRepository& r) { return r.getShawwalFastingDays(); },
      [](const L& p, const L& s, bool sqlite) {
        return listVerdict(sunnahSignatures(p), sunnahSignatures(s), sqlite, object());
      });
}

// The month comes before the year in the parameters, and the op has to pass them on in that order.
// Both are plain integers, so the compiler would not notice a swap.
runtime::Future<std::vector<SunnahFastingDay>> DualWriteTrackerRepository::getWhiteFastingDays(int64_t hijriMonth,
                                                                                             int64_t hijriYear) {
  using L = std::vector<SunnahFastingDay>;
  core::Json ctx = object();
  ctx["hijri_year"] = hijriYear;
  ctx["hijri_month"] = hijriMonth;
  return Impl::read<L>(
      impl_, "white_fasting_days", ctx,
      [=](TrackerRepository& r) { return r.getWhiteFastingDays(hijriMonth, hijriYear); },
      [ctx](const L& p, const L& s, bool sqlite) {
        return listVerdict(sunnahSignatures(p), sunnahSignatures(s), sqlite, ctx);
      });
}

runtime::Future<bool> DualWriteTrackerRepository::getIsMenstruating() {
  return Impl::read<bool>(
      impl_, "is_menstruating", object(), [](TrackerRepository& r) { return r.getIsMenstruating(); },
      [](const bool& p, const bool& s, bool sqlite) { return scalarVerdict(p, s, sqlite); });
}

// Compared through signatures that leave out the id, because addMenstruationPeriod lets each store
// create its own.
runtime::Future<std::vector<MenstruationPeriodEntry>> DualWriteTrackerRepository::getMenstruationPeriods() {
  using L = std::vector<MenstruationPeriodEntry>;
  return Impl::read<L>(
      impl_, "menstruation_periods", object(), [](TrackerRepository& r) { return r.getMenstruationPeriods(); },
      [](const L& p, const L& s, bool sqlite) {
        auto sigs = [](const L& l) {
          std::vector<std::string> out;
          for (const auto& e : l) out.push_back(menstruationPeriodSignature(e));
          return out;
        };
        return listVerdict(sigs(p), sigs(s), sqlite, object());
      });
}

runtime::Future<bool> DualWriteTrackerRepository::isPrayerExcusedForMenstruation(core::DateTime date,
                                                                                 PrayerName prayer) {
  auto ctx = datePrayerContext(date, prayer);
  return Impl::read<bool>(
      impl_, "prayer_excused_for_menstruation", ctx,
      [=](TrackerRepository& r) { return r.isPrayerExcusedForMenstruation(date, prayer); },
      [ctx](const bool& p, const bool& s, bool sqlite) { return scalarVerdict(p, s, sqlite, ctx); });
}

runtime::Future<bool> DualWriteTrackerRepository::getBadgeStatus(int64_t badge) {
  auto ctx = badgeContext(badge);
  return Impl::read<bool>(
      impl_, "badge_status", ctx, [=](TrackerRepository& r) { return r.getBadgeStatus(badge); },
      [ctx](const bool& p, const bool& s, bool sqlite) { return scalarVerdict(p, s, sqlite, ctx); });
}

runtime::Future<bool> DualWriteTrackerRepository::getBadgeModalShown(int64_t badge) {
  auto ctx = badgeContext(badge);
  return Impl::read<bool>(
      impl_, "badge_modal_shown", ctx, [=](TrackerRepository& r) { return r.getBadgeModalShown(badge); },
      [ctx](const bool& p, const bool& s, bool sqlite) { return scalarVerdict(p, s, sqlite, ctx); });
}

runtime::Future<int64_t> DualWriteTrackerRepository::getFeedbackPrayerDayStreak() {
  return Impl::read<int64_t>(
      impl_, "feedback_prayer_day_streak", object(),
      [](TrackerRepository& r) { return r.getFeedbackPrayerDayStreak(); },
      [](const int64_t& p, const int64_t& s, bool sqlite) { return scalarVerdict(p, s, sqlite); });
}

runtime::Future<bool> DualWriteTrackerRepository::getFeedbackModalShown() {
  return Impl::read<bool>(
      impl_, "feedback_modal_shown", object(), [](TrackerRepository& r) { return r.getFeedbackModalShown(); },
      [](const bool& p, const bool& s, bool sqlite) { return scalarVerdict(p, s, sqlite); });
}

// --- writes ---

runtime::Future<int64_t> DualWriteTrackerRepository::reconcileInterruptedStatusWrites() {
  if (impl_->reconciling) return *impl_->reconciling;
  auto running = Impl::reconcile(impl_);
  impl_->reconciling = running;
  return running;
}

// Only sets a flag; the repair starts with the next read or write, which waits for it.
void DualWriteTrackerRepository::reconcileBeforeFirstUse() { impl_->reconcileOnFirstUse = true; }

// Completes status writes whose process ended between the two halves, and returns how many slots
// it changed. It calls the two stores directly and not the read and write paths above, which would
// wait for this same repair. For that reason a mended status is not announced through
// PrayerStatusWriteHooks and not counted as a dual write.
runtime::Future<int64_t> DualWriteTrackerRepository::Impl::reconcile(std::shared_ptr<Impl> impl) {
  auto& store = platform::SharedPrefs::instance();
  // Claimed under the file's lock: each note of a writer no longer running (and the older single
  // list) is taken over by this process, so two processes never mend one note and a write still
  // running elsewhere is never mended under its writer.
  const std::string mine = std::string(kStatusWriteNotePrefix) + platform::processIdentity() + ".";
  // Shared with the callback, which fills the list inside the store's update; it is read here once
  // that update has completed.
  auto claimed = std::make_shared<std::vector<std::pair<std::string, std::vector<std::string>>>>();
  auto claiming = store.update([claimed, mine](std::map<std::string, platform::PrefValue>& values) {
    // Starts from nothing, so a further run of the callback would not add the same notes twice.
    claimed->clear();
    for (auto it = values.begin(); it != values.end();) {
      const std::string& key = it->first;
      bool legacy = key == kStatusWritesInFlightKey;
      bool note = key.starts_with(kStatusWriteNotePrefix);
      const auto* entries = std::get_if<std::vector<std::string>>(&it->second);
      // Leaves unrelated keys and this process's own notes alone, since its own writes may still
      // be running. The trailing dot in "mine" keeps identity "12" from matching a key of identity
      // "123".
      if ((!legacy && !note) || key.starts_with(mine)) {
        ++it;
        continue;
      }
      if (note) {
        std::string_view rest = std::string_view(key).substr(std::string_view(kStatusWriteNotePrefix).size());
        // The identity is what stands before the last dot, so it may contain dots itself: "a.b.3"
        // gives "a.b" with note number 3.
        if (platform::isLive(rest.substr(0, rest.rfind('.')))) {
          ++it;
          continue;
        }
      }
      // The entries are kept under a new key of this process, so that after the update they belong
      // to it and not to the writer that ended.
      if (entries && !entries->empty()) claimed->emplace_back(mine + std::to_string(nextNoteNumber()), *entries);
      it = values.erase(it);  // a note of another shape is not ours to mend: dropped
    }
    // Stored again in the same update that removed the old keys, so the entries stay on record
    // until they are mended. Adding them after the loop keeps the walk to the keys that were there
    // at the start.
    for (const auto& [key, entries] : *claimed) values.insert_or_assign(key, entries);
  });
  // When the update reports failure, the claim is not relied on, and nothing is read or mended.
  if (!co_await claiming) co_return 0;
  int64_t mended = 0;
  for (const auto& [noteKey, noted] : *claimed) {
    bool done = true;
    for (const auto& entry : noted) {
      // Splits at the last "=", so "k=2" gives the key "k" and the intended status 2.
      const size_t eq = entry.rfind('=');
      const std::string key = entry.substr(0, eq);
      std::optional<HabitKeySlot> slot;
      int64_t intended = 0;
      try {
        // The npos test has to come first: npos + 1 wraps to 0, and the whole entry would be
        // parsed as the status.
        if (eq != std::string::npos && parseInt64(entry.substr(eq + 1), intended)) slot = readHabitKeySlot(key);
      } catch (...) {
      }
      if (!slot) continue;  // not a note of ours: dropped with the rest
      try {
        auto fromPrefs = impl->prefs->getPrayerStatus(slot->date, slot->prayer);
        int64_t inPrefs = co_await fromPrefs;
        auto fromSql = impl->sql->getPrayerStatus(slot->date, slot->prayer);
        int64_t inSql = co_await fromSql;
        // Equal values need no work, whether both halves finished or neither began. In the second
        // case the intended status is not applied, as the stores already agree on the old one.
        if (inPrefs == inSql) continue;
        // The write that was cut off wins where it landed in either store; otherwise the
        // preference store, which answered the reads, does.
        int64_t status = inPrefs == intended || inSql == intended ? intended : inPrefs;
        if (inPrefs != status) {
          auto writing = impl->prefs->setPrayerStatus(slot->date, slot->prayer, status, PrayerSource::ui);
          co_await writing;
        }
        if (inSql != status) {
          auto writing = impl->sql->setPrayerStatus(slot->date, slot->prayer, status, PrayerSource::ui);
          co_await writing;
        }
        ++mended;
        ZandrelLogger::warning("A status write cut off between its halves was completed: " + key + " = " +
                                   std::to_string(status) + " in both stores",
                               kCategory);
      } catch (...) {
        // One failed slot keeps the whole note, while the remaining entries are still tried. Slots
        // already mended do no harm in a later run, because their two values are then equal and
        // are skipped.
        done = false;  // the note stays: when this process ends, the next one tries again
        ZandrelLogger::error("Could not bring " + key + " together in both stores: " +
                                 describeError(std::current_exception()),
                             kCategory);
      }
    }
    if (done) {
      auto clearing = store.remove(noteKey);
      co_await clearing;
    }
  }
  co_return mended;
}

// The write is announced once it has succeeded. A failed preference half throws at the await and
// skips the hook, while a dual write that failed only in SQLite still counts as done and is
// announced.
runtime::Future<void> DualWriteTrackerRepository::setPrayerStatus(core::DateTime date, PrayerName prayer,
                                                                  int64_t status, PrayerSource source) {
  if (!isValidPrayerStatus(status)) {
    // Refused before either half starts: a bad caller never quarantines SQL.
    ZandrelLogger::error("Refused prayer status " + std::to_string(status) + " for " + habitKey(date, prayer) +
                             ": a status is 0 to 3",
                         kCategory);
    // Completes normally without an exception, so a caller learns of the refusal only from the
    // log. Nothing is written, noted or announced.
    co_return;
  }
  core::Json ctx = object();
  ctx["date"] = iso(date);
  ctx["prayer"] = std::string(name(prayer));
  ctx["status"] = status;
  ctx["source"] = enumName(toString(source));
  core::Json details = object();
  details["date"] = iso(date);
  details["prayer"] = std::string(name(prayer));
  details["status"] = status;
  auto writing = Impl::write<void>(
      impl_, "prayer_status", ctx,
      [=](TrackerRepository& r) { return r.setPrayerStatus(date, prayer, status, source); },
      [details](bool dual) -> std::optional<core::Json> {
        // A status write to one store alone returns no details, so it adds no log line and no
        // count.
        if (!dual) return std::nullopt;
        return details;
      },
      {habitKey(date, prayer) + "=" + std::to_string(status)});
  co_await writing;
  PrayerStatusWriteHooks::notify(date, prayer, status);
}

runtime::Future<void> DualWriteTrackerRepository::setPrayerExcusedForMenstruation(core::DateTime date,
                                                                                  PrayerName prayer) {
  core::Json ctx = object();
  ctx["date"] = iso(date);
  ctx["prayer"] = std::string(name(prayer));
  auto writing = Impl::write<void>(
      impl_, "prayer_excused_for_menstruation", ctx,
      [=](TrackerRepository& r) { return r.setPrayerExcusedForMenstruation(date, prayer); },
      [ctx](bool) -> std::optional<core::Json> { return ctx; },
      {habitKey(date, prayer) + "=" + std::to_string(kStatusExcused)});
  co_await writing;
  PrayerStatusWriteHooks::notify(date, prayer, kStatusExcused);
}

runtime::Future<std::vector<PrayerIdentifier>> DualWriteTrackerRepository::markPrayersExcusedForMenstruationIfUnmarked(
    std::vector<PrayerIdentifier> slots) {
  // An empty batch ends here, which also makes the calls to front() below valid.
  if (slots.empty()) co_return std::vector<PrayerIdentifier>{};
  // One write for the batch; each marked slot is recorded and announced as its own write is.
  core::Json ctx = object();
  // The failure context names the first slot and the size of the batch, not the whole list.
  ctx["date"] = iso(slots.front().date);
  ctx["prayer"] = std::string(name(slots.front().prayerName));
  ctx["slot_count"] = slots.size();
  // A copy held in this coroutine's frame, because the repository object may be gone by the time
  // the loop after the await calls trackWrite.
  auto impl = impl_;
  std::vector<std::string> inFlight;
  // All requested slots are noted, including those that already have a status and will be left
  // unmarked. That is harmless for a repair: where both stores hold the same status, the slot is
  // skipped whatever the note says.
  for (const auto& slot : slots) inFlight.push_back(habitKey(slot.date, slot.prayerName) + "=" + std::to_string(kStatusExcused));
  auto writing = Impl::write<std::vector<PrayerIdentifier>>(
      impl, "prayer_excused_for_menstruation", ctx,
      [slots](TrackerRepository& r) { return r.markPrayersExcusedForMenstruationIfUnmarked(slots); },
      [](bool) -> std::optional<core::Json> { return std::nullopt; }, std::move(inFlight));
  auto marked = co_await writing;
  for (const auto& slot : marked) {
    core::Json details = object();
    details["date"] = iso(slot.date);
    details["prayer"] = std::string(name(slot.prayerName));
    impl->trackWrite("prayer_excused_for_menstruation", details);
    PrayerStatusWriteHooks::notify(slot.date, slot.prayerName, kStatusExcused);
  }
  co_return marked;
}

runtime::Future<std::string> DualWriteTrackerRepository::addMissedFastingDay(FastingDay fast) {
  auto impl = impl_;
  if (Impl::dualWritesOn()) {
    // Both stores keep one id, so updates and removals by id reach the same record.
    std::string id = fast.id.value_or(platform::uuidV4());
    // The id has to be set before the lambda copies the record, or the two stores would receive a
    // record without it.
    fast.id = id;
    core::Json ctx = object();
    ctx["date"] = iso(fast.date);
    ctx["id"] = id;
    core::Json details = object();
    details["date"] = iso(fast.date);
    details["reason"] = fast.reason;
    details["id"] = id;
    auto writing = Impl::write<std::string>(
        impl, "missed_fasting_day", ctx, [fast](TrackerRepository& r) { return r.addMissedFastingDay(fast); },
        [details](bool) -> std::optional<core::Json> { return details; });
    co_await writing;
    // Returns the id chosen here, which both stores were given, and not the text a store returned.
    co_return id;
  }
  // With a single store there is no id to share, so the record goes in as it came and the store's
  // own answer is returned.
  core::Json ctx = object();
  ctx["date"] = iso(fast.date);
  core::Json details = object();
  details["date"] = iso(fast.date);
  details["reason"] = fast.reason;
  auto writing = Impl::write<std::string>(
      impl, "missed_fasting_day", ctx, [fast](TrackerRepository& r) { return r.addMissedFastingDay(fast); },
      [details](bool) -> std::optional<core::Json> { return details; });
  co_return co_await writing;
}

runtime::Future<void> DualWriteTrackerRepository::updateMissedFastingDay(FastingDay fast) {
  core::Json ctx = object();
  ctx["date"] = iso(fast.date);
  core::Json details = object();
  details["date"] = iso(fast.date);
  details["reason"] = fast.reason;
  details["isMadeUp"] = boolText(fast.isMadeUp);
  // A day without a make-up time gets an explicit null, so the key is present in the log line
  // either way.
  details["dateTimeMadeUp"] = fast.dateTimeMadeUp ? core::Json(iso(*fast.dateTimeMadeUp)) : core::Json(nullptr);
  return Impl::write<void>(
      impl_, "update_missed_fasting_day", ctx, [fast](TrackerRepository& r) { return r.updateMissedFastingDay(fast); },
      [details](bool) -> std::optional<core::Json> { return details; });
}

runtime::Future<void> DualWriteTrackerRepository::removeMissedFastingDay(core::DateTime date) {
  core::Json ctx = object();
  ctx["date"] = iso(date);
  return Impl::write<void>(
      impl_, "remove_missed_fasting_day", ctx, [date](TrackerRepository& r) { return r.removeMissedFastingDay(date); },
      [ctx](bool) -> std::optional<core::Json> { return ctx; });
}

runtime::Future<std::string> DualWriteTrackerRepository::addSunnahFastingDay(SunnahFastingDay day) {
  auto impl = impl_;
  bool dual = Impl::dualWritesOn();
  std::string id;
  // An id is assigned here only for a dual write, so both stores hold the same one. An id the
  // caller supplied is kept.
  if (dual) {
    id = day.id.value_or(platform::uuidV4());
    day.id = id;
  }
  core::Json ctx = object();
  ctx["day"] = day.day;
  ctx["month"] = day.month;
  ctx["year"] = day.year;
  if (dual) ctx["id"] = id;
  core::Json details = object();
  details["day"] = day.day;
  details["month"] = day.month;
  details["year"] = day.year;
  details["type"] = day.sunnahFast;
  if (dual) details["id"] = id;
  auto writing = Impl::write<std::string>(
      impl, "sunnah_fasting_day", ctx, [day](TrackerRepository& r) { return r.addSunnahFastingDay(day); },
      [details](bool) -> std::optional<core::Json> { return details; });
  std::string stored = co_await writing;
  // In dual mode the shared id is returned; otherwise it is the id that the one written store
  // reported.
  co_return dual ? id : stored;
}

runtime::Future<void> DualWriteTrackerRepository::removeSunnahFastingDay(SunnahFastingDay day) {
  core::Json ctx = object();
  ctx["day"] = day.day;
  ctx["month"] = day.month;
  ctx["year"] = day.year;
  // Copies the context before the kind is added, so a failure report holds the date parts while
  // the log line also names the kind.
  core::Json details = ctx;
  details["type"] = day.sunnahFast;
  return Impl::write<void>(
      impl_, "remove_sunnah_fasting_day", ctx, [day](TrackerRepository& r) { return r.removeSunnahFastingDay(day); },
      [details](bool) -> std::optional<core::Json> { return details; });
}

// The failure context holds a real boolean while the log details hold the text "true" or "false";
// plainText prints both the same way.
runtime::Future<void> DualWriteTrackerRepository::setIsMenstruating(bool value) {
  core::Json ctx = object();
  ctx["value"] = value;
  core::Json details = object();
  details["value"] = boolText(value);
  return Impl::write<void>(
      impl_, "is_menstruating", ctx, [value](TrackerRepository& r) { return r.setIsMenstruating(value); },
      [details](bool) -> std::optional<core::Json> { return details; });
}

runtime::Future<std::string> DualWriteTrackerRepository::addMenstruationPeriod(core::DateTime startDate,
                                                                             PrayerName startPrayer) {
  // Each store makes its own id; the shadow comparison of periods ignores ids.
  core::Json ctx = object();
  ctx["start_date"] = iso(startDate);
  core::Json details = ctx;
  details["start_prayer"] = std::string(name(startPrayer));
  return Impl::write<std::string>(
      impl_, "menstruation_period", ctx,
      [=](TrackerRepository& r) { return r.addMenstruationPeriod(startDate, startPrayer); },
      [details](bool) -> std::optional<core::Json> { return details; });
}

runtime::Future<void> DualWriteTrackerRepository::closeLatestOpenMenstruationPeriod(core::DateTime endDate,
                                                                                    PrayerName endPrayer) {
  // Unlike most writes here, the failure context is empty, so the end date and prayer appear only
  // in the record of a successful write.
  core::Json details = object();
  details["end_date"] = iso(endDate);
  details["end_prayer"] = std::string(name(endPrayer));
  return Impl::write<void>(
      impl_, "close_latest_open_menstruation_period", object(),
      [=](TrackerRepository& r) { return r.closeLatestOpenMenstruationPeriod(endDate, endPrayer); },
      [details](bool) -> std::optional<core::Json> { return details; });
}

runtime::Future<void> DualWriteTrackerRepository::setBadgeStatus(int64_t badge, bool unlocked) {
  core::Json ctx = badgeContext(badge);
  ctx["unlocked"] = unlocked;
  return Impl::write<void>(
      impl_, "badge_status", ctx, [=](TrackerRepository& r) { return r.setBadgeStatus(badge, unlocked); },
      [ctx](bool) -> std::optional<core::Json> { return ctx; });
}

runtime::Future<void> DualWriteTrackerRepository::setBadgeModalShown(int64_t badge, bool shown) {
  core::Json ctx = badgeContext(badge);
  ctx["shown"] = shown;
  return Impl::write<void>(
      impl_, "badge_modal_shown", ctx, [=](TrackerRepository& r) { return r.setBadgeModalShown(badge, shown); },
      [ctx](bool) -> std::optional<core::Json> { return ctx; });
}

runtime::Future<void> DualWriteTrackerRepository::setFeedbackPrayerDayStreak(int64_t value) {
  core::Json ctx = object();
  ctx["value"] = value;
  return Impl::write<void>(
      impl_, "feedback_prayer_day_streak", ctx,
      [=](TrackerRepository& r) { return r.setFeedbackPrayerDayStreak(value); },
      [ctx](bool) -> std::optional<core::Json> { return ctx; });
}

runtime::Future<void> DualWriteTrackerRepository::setFeedbackModalShown(bool shown) {
  core::Json ctx = object();
  ctx["value"] = shown;
  return Impl::write<void>(
      impl_, "feedback_modal_shown", ctx, [=](TrackerRepository& r) { return r.setFeedbackModalShown(shown); },
      [ctx](bool) -> std::optional<core::Json> { return ctx; });
}

// --- statistics ---

core::Json DualWriteTrackerRepository::getReadStatistics() const {
  const auto& s = impl_->statistics;
  core::Json j = core::Json::object();
  j["shared_prefs_reads"] = s.sharedPrefsReads;
  j["sqlite_reads"] = s.sqliteReads;
  // A read that fell back from SQLite is one preference read, so the sum is the number of primary
  // reads answered.
  j["total_reads"] = s.sharedPrefsReads + s.sqliteReads;
  j["shadow_queries"] = s.shadowQueries;
  j["discrepancies_found"] = s.discrepanciesFound;
  j["last_discrepancy_time"] = s.lastDiscrepancyTime ? core::Json(iso(*s.lastDiscrepancyTime)) : core::Json(nullptr);
  j["discrepancies_by_type"] = s.discrepanciesByType;
  j["shadow_query_errors"] = s.shadowQueryErrors;
  j["shadow_queries_skipped_while_busy"] = s.skippedWhileBusy;
  j["suppressed_shadow_comparisons"] = s.suppressed;
  j["sqlite_primary_fallbacks"] = s.primaryFallbacks;
  j["shadow_queries_skipped_sqlite_unhealthy"] = s.skippedUnhealthy;
  // With no shadow query the division would be 0 by 0, so a fixed text is returned. Otherwise 3
  // differences in 8 queries give "37.50%"; the doubled percent sign in the format prints a single
  // one.
  if (s.shadowQueries < 1) {
    j["discrepancy_rate"] = "0%";
  } else {
    char rate[64];
    std::snprintf(rate, sizeof rate, "%.2f%%", double(s.discrepanciesFound) / double(s.shadowQueries) * 100.0);
    j["discrepancy_rate"] = std::string(rate);
  }
  j["dual_writes"] = s.dualWrites;
  j["shared_prefs_writes"] = s.sharedPrefsWrites;
  j["sqlite_writes"] = s.sqliteWrites;
  return j;
}

void DualWriteTrackerRepository::resetStatistics() {
  // Clears the counters alone. The write sequence, pending writes, running shadow task and session
  // fallback lie outside this struct and survive, so a reset during a write does not upset a
  // comparison or bring SQLite reads back.
  impl_->statistics = ReadStatistics{};
  ZandrelLogger::info("Statistics reset", kCategory);
}

}  // namespace tessarin
