#include "tessarin/migrations/tracker_sqlite_content_validator.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include "core/errors.h"
#include "core/json.h"
#include "platform/intl.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/database/tracker_database.h"
#include "tessarin/migrations/tracker_habit_keys.h"
#include "tessarin/migrations/tracker_sqlite_migration_state.h"
#include "tessarin/models/fasting_day.h"
#include "tessarin/models/prayer_tracking.h"
#include "tessarin/repositories/sqlite_tracker_repository.h"
#include "tessarin/services/tracker_migration_telemetry.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

namespace {

using Prefs = platform::SharedPreferences;
using Snapshot = std::vector<std::string>;
using S = TrackerSqliteMigrationState;

constexpr const char* kOverallTimeout = "Tracker SQLite content validation timed out";
constexpr const char* kQueryTimeout = "Tracker SQLite content validation query timed out";

int64_t monotonicMicros() { return runtime::Loop::current().monotonicMicros(); }

std::string typeName(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const TrackerSqliteValidationTimeout&) {
    return "TimeoutException";
  } catch (const runtime::TimeoutError&) {
    return "TimeoutException";
  } catch (const TrackerSqliteSnapshotFormatException&) {
    return "TrackerSqliteSnapshotFormatException";
  } catch (...) {
    return describeErrorType(error);
  }
}

bool isTimeout(const std::exception_ptr& error) { return typeName(error) == "TimeoutException"; }

std::string text(const core::Json& record) { return record.dump(); }

std::string readString(const Prefs& prefs, const std::string& key) {
  auto v = prefs.get(key);
  if (!v) return {};
  if (!std::holds_alternative<std::string>(*v)) throw core::FormatError("Tracker string has the wrong type");
  return std::get<std::string>(*v);
}

std::vector<std::string> readStringList(const Prefs& prefs, const std::string& key) {
  auto v = prefs.get(key);
  if (!v) return {};
  if (!std::holds_alternative<std::vector<std::string>>(*v)) {
    throw core::FormatError("Tracker StringList has the wrong type");
  }
  return std::get<std::vector<std::string>>(*v);
}

std::optional<std::pair<int64_t, int64_t>> parsePrayerKey(const std::string& key) {
  auto slot = parseTrackerHabitKey(key);
  if (!slot) return std::nullopt;
  return std::pair{slot->dayKey, slot->prayerIndex};
}

std::optional<int64_t> hijriDayKey(int64_t y, int64_t m, int64_t d) {
  return SqliteTrackerRepository::hijriToGregorianDayKey(y, m, d);
}

core::Json nullable(const std::optional<int64_t>& v) { return v ? core::Json(*v) : core::Json(nullptr); }
core::Json nullableBool(const std::optional<bool>& v) { return v ? core::Json(*v) : core::Json(nullptr); }

void throwIfInvalid(const std::string& domain, int64_t invalid) {
  if (invalid > 0) throw TrackerSqliteSnapshotFormatException(domain, invalid);
}

// Sunnah entries of one list into the snapshot; the first entry of a Hijri date counts.
void addSunnah(Snapshot& out, std::set<std::tuple<int64_t, int64_t, int64_t, int64_t>>& seen,
               const std::vector<std::string>& entries, int64_t kind, int64_t& invalid) {
  for (const auto& entry : entries) {
    try {
      auto day = SunnahFastingDay::fromMap(core::Json::parse(entry));
      int64_t y, m, d;
      if (!parseInt64(day.year, y) || !parseInt64(day.month, m) || !parseInt64(day.day, d)) {
        ++invalid;
        continue;
      }
      auto key = hijriDayKey(y, m, d);
      if (!key) {
        ++invalid;
        continue;
      }
      if (!seen.insert({kind, y, m, d}).second) continue;
      out.push_back(text(core::Json::array({kind, y, m, d, *key, 1})));
    } catch (...) {
      ++invalid;
    }
  }
}

template <class T>
struct Captured {
  std::optional<T> value;
  std::exception_ptr error;
};

template <class T>
runtime::Future<Captured<T>> captured(runtime::Future<T> work) {
  Captured<T> out;
  try {
    out.value = co_await work;
  } catch (...) {
    out.error = std::current_exception();
  }
  co_return out;
}

// The budget of one validate call.
struct Budget {
  int64_t startedUs = monotonicMicros();
  core::Duration total;

  core::Duration elapsed() const { return core::Duration::microseconds(monotonicMicros() - startedUs); }
  void ensure() const {
    if (elapsed() >= total) throw TrackerSqliteValidationTimeout(kOverallTimeout);
  }
  runtime::Future<Snapshot> load(std::function<runtime::Future<Snapshot>()> builder,
                                 std::optional<core::Duration> maximum) const {
    core::Duration remaining = total - elapsed();
    if (remaining <= core::Duration::zero()) throw TrackerSqliteValidationTimeout(kOverallTimeout);
    core::Duration limit = maximum && *maximum < remaining ? *maximum : remaining;
    Captured<Snapshot> result;
    try {
      auto bounded = runtime::withTimeout(captured(builder()), limit);
      result = co_await bounded;
    } catch (const runtime::TimeoutError&) {
      throw TrackerSqliteValidationTimeout(kQueryTimeout);
    }
    if (result.error) std::rethrow_exception(result.error);
    ensure();
    co_return std::move(*result.value);
  }
};

}  // namespace

TrackerSqliteSnapshotFormatException::TrackerSqliteSnapshotFormatException(std::string domain,
                                                                           int64_t invalidCount)
    : std::runtime_error("TrackerSqliteSnapshotFormatException(" + domain + ", " +
                         std::to_string(invalidCount) + " invalid)"),
      domain_(std::move(domain)),
      invalidCount_(invalidCount) {}

core::Json TrackerSqliteContentValidationResult::toTelemetryProperties() const {
  auto counts = [](const Counts& c) {
    core::Json j = core::Json::object();
    for (const auto& [k, v] : c) j[k] = v;
    return j.dump();
  };
  auto join = [](const std::vector<std::string>& items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + items[i];
    return out;
  };
  std::vector<std::string> sources;
  for (const auto& [k, _] : errorSources) sources.push_back(k);
  core::Json p = core::Json::object();
  p["expected_counts"] = counts(expectedCounts);
  p["actual_counts"] = counts(actualCounts);
  p["delta_counts"] = counts(deltaCounts);
  p["mismatched_domains"] = join(mismatchedDomains);
  p["mismatched_domain_count"] = mismatchedDomains.size();
  p["error_sources"] = join(sources);
  p["error_count"] = errorSources.size();
  return p;
}

TrackerSqliteContentValidationResult TrackerSqliteContentValidationResult::incompleteCheckpoint() {
  TrackerSqliteContentValidationResult r;
  r.deltaCounts = {{"migration_checkpoint", 1}};
  r.mismatchedDomains = {"migration_checkpoint"};
  r.errorSources = {{"migration_checkpoint.local_store", "IncompleteCheckpoint"}};
  return r;
}

TrackerSqliteContentValidationResult TrackerSqliteContentValidationResult::timedOut() {
  TrackerSqliteContentValidationResult r;
  r.deltaCounts = {{"validation", 1}};
  r.mismatchedDomains = {"validation"};
  r.errorSources = {{"validation.timeout", "TimeoutException"}};
  return r;
}

TrackerSqliteContentValidationResult TrackerSqliteContentValidationResult::unexpected(std::string errorType) {
  TrackerSqliteContentValidationResult r;
  r.deltaCounts = {{"validation", 1}};
  r.mismatchedDomains = {"validation"};
  r.errorSources = {{"validation.unexpected", std::move(errorType)}};
  return r;
}

const std::vector<std::string>& TrackerSqliteContentValidator::domains() {
  static const std::vector<std::string> all{"prayer_habits",          "missed_fasts",
                                            "sunnah_fasts",           "menstruation_periods",
                                            "menstruation_overrides", "tracker_stats"};
  return all;
}

int64_t TrackerSqliteContentValidator::multisetDelta(const Snapshot& expected, const Snapshot& actual) {
  std::unordered_map<std::string, int64_t> counts;
  for (const auto& e : expected) counts[e]++;
  for (const auto& a : actual) counts[a]--;
  int64_t sum = 0;
  for (const auto& [_, c] : counts) sum += c < 0 ? -c : c;
  return sum;
}

Snapshot TrackerSqliteContentValidator::localSnapshot(const std::string& domain, const Prefs& prefs) {
  Snapshot out;
  int64_t invalid = 0;
  if (domain == "prayer_habits") {
    for (const auto& key : prefs.getKeys()) {
      if (!key.starts_with("habit,")) continue;
      auto slot = parsePrayerKey(key);
      auto v = prefs.get(key);
      if (!slot || !v || !std::holds_alternative<int64_t>(*v) ||
          !isValidPrayerStatus(std::get<int64_t>(*v))) {
        ++invalid;
        continue;
      }
      out.push_back(text(core::Json::array({slot->first, slot->second, std::get<int64_t>(*v)})));
    }
  } else if (domain == "missed_fasts") {
    std::set<int64_t> seen;
    for (const auto& entry : readStringList(prefs, "missed_fasting_days")) {
      try {
        auto fast = FastingDay::fromMap(core::Json::parse(entry));
        int64_t missed = DayKeyHelper::fromDate(fast.date);
        if (missed < 1) {
          ++invalid;
          continue;
        }
        std::optional<int64_t> madeUp;
        if (fast.dateTimeMadeUp) {
          madeUp = DayKeyHelper::fromDate(*fast.dateTimeMadeUp);
        } else if (fast.isMadeUp) {
          madeUp = missed;
        }
        if (!seen.insert(missed).second) continue;
        out.push_back(text(core::Json::array({missed, fast.reason, nullable(madeUp)})));
      } catch (...) {
        ++invalid;
      }
    }
  } else if (domain == "sunnah_fasts") {
    std::set<std::tuple<int64_t, int64_t, int64_t, int64_t>> seen;
    addSunnah(out, seen, readStringList(prefs, "shawwal_fasting_days"), 2, invalid);
    for (const auto& key : prefs.getKeys()) {
      if (!key.ends_with("-white_fasting_days")) continue;
      std::vector<std::string> entries;
      try {
        entries = readStringList(prefs, key);
      } catch (...) {
        ++invalid;
        continue;
      }
      addSunnah(out, seen, entries, 1, invalid);
    }
  } else if (domain == "menstruation_periods") {
    auto entries = nonEmptyPieces(readString(prefs, "menstruationDates"));
    for (size_t i = 0; i < entries.size(); i += 2) {
      auto start = parsePrayerKey(entries[i]);
      if (!start) {
        ++invalid;
        continue;
      }
      core::Json endKey = nullptr, endPrayer = nullptr;
      if (i + 1 < entries.size()) {
        auto end = parsePrayerKey(entries[i + 1]);
        if (!end) {
          ++invalid;
          continue;
        }
        endKey = end->first;
        endPrayer = end->second;
      }
      out.push_back(text(core::Json::array({start->first, start->second, endKey, endPrayer, true})));
    }
  } else if (domain == "menstruation_overrides") {
    std::vector<std::string> order;
    std::map<std::string, int64_t> values;
    auto take = [&](const char* key, int64_t value) {
      for (const auto& piece : nonEmptyPieces(readString(prefs, key))) {
        auto slot = parsePrayerKey(piece);
        if (!slot) {
          ++invalid;
          continue;
        }
        std::string slotText = text(core::Json::array({slot->first, slot->second}));
        if (!values.count(slotText)) order.push_back(slotText);
        values[slotText] = value;
      }
    };
    take("selectedMenstruationPrayers", 1);
    take("deselectedMenstruationPrayers", -1);
    for (const auto& slot : order) out.push_back(text(core::Json::array({slot, values[slot]})));
  } else if (domain == "tracker_stats") {
    auto boolEntry = [&](const std::string& key, const std::string& statKey) {
      auto v = prefs.get(key);
      if (!v || !std::holds_alternative<bool>(*v)) {
        ++invalid;
        return;
      }
      out.push_back(text(core::Json::array({statKey, nullptr, std::get<bool>(*v)})));
    };
    for (const auto& k : prefs.getKeys()) {
      if (k.starts_with("badge_") && k.find("modal") == std::string::npos) boolEntry(k, k);
    }
    for (const auto& k : prefs.getKeys()) {
      if (k.starts_with("badge_modal_shown_")) boolEntry(k, k);
    }
    if (auto v = prefs.get("feedbackPrayerDayStreak")) {
      if (std::holds_alternative<int64_t>(*v)) {
        out.push_back(
            text(core::Json::array({"feedback_prayer_day_streak", std::get<int64_t>(*v), nullptr})));
      } else {
        ++invalid;
      }
    }
    if (prefs.containsKey("feedbackModalShown")) boolEntry("feedbackModalShown", "feedback_modal_shown");
    if (prefs.containsKey("isMenstruating")) boolEntry("isMenstruating", "isMenstruating");
  }
  throwIfInvalid(domain, invalid);
  std::sort(out.begin(), out.end());
  return out;
}

runtime::Future<Snapshot> TrackerSqliteContentValidator::sqliteSnapshot(std::string domain,
                                                                        TrackerDatabaseAccess& db) {
  Snapshot out;
  int64_t invalid = 0;
  if (domain == "prayer_habits") {
    auto reading = db.getAllPrayerHabits();
    for (const auto& r : co_await reading) {
      if (r.prayer < 0 || r.prayer > 4 || !isValidPrayerStatus(r.status)) {
        ++invalid;
        continue;
      }
      out.push_back(text(core::Json::array({r.dayKey, r.prayer, r.status})));
    }
  } else if (domain == "missed_fasts") {
    std::set<int64_t> seen;
    auto reading = db.getAllMissedFasts();
    for (const auto& r : co_await reading) {
      if (r.missedDayKey <= 0 || !seen.insert(r.missedDayKey).second) {
        ++invalid;
        continue;
      }
      out.push_back(
          text(core::Json::array({r.missedDayKey, r.reason.value_or(""), nullable(r.madeUpDayKey)})));
    }
  } else if (domain == "sunnah_fasts") {
    std::set<std::tuple<int64_t, int64_t, int64_t, int64_t>> seen;
    auto reading = db.getAllSunnahFasts();
    for (const auto& r : co_await reading) {
      auto key = hijriDayKey(r.hijriYear, r.hijriMonth, r.hijriDay);
      bool fresh = seen.insert({r.kind, r.hijriYear, r.hijriMonth, r.hijriDay}).second;
      if (!key || *key != r.gregorianDayKey || !fresh || (r.kind != 1 && r.kind != 2) || r.status != 1) {
        ++invalid;
        continue;
      }
      out.push_back(text(
          core::Json::array({r.kind, r.hijriYear, r.hijriMonth, r.hijriDay, r.gregorianDayKey, r.status})));
    }
  } else if (domain == "menstruation_periods") {
    auto reading = db.getAllMenstruationPeriods();
    for (const auto& r : co_await reading) {
      bool endOk = !r.endPrayer || (*r.endPrayer >= 0 && *r.endPrayer <= 4);
      if (r.startPrayer < 0 || r.startPrayer > 4 || !endOk ||
          r.endDayKey.has_value() != r.endPrayer.has_value()) {
        ++invalid;
        continue;
      }
      out.push_back(text(core::Json::array(
          {r.startDayKey, r.startPrayer, nullable(r.endDayKey), nullable(r.endPrayer), r.userEntered})));
    }
  } else if (domain == "menstruation_overrides") {
    auto reading = db.getAllMenstruationOverrides();
    for (const auto& r : co_await reading) {
      if (r.prayer < 0 || r.prayer > 4 || (r.excusedOverride != 1 && r.excusedOverride != -1)) {
        ++invalid;
        continue;
      }
      out.push_back(
          text(core::Json::array({text(core::Json::array({r.dayKey, r.prayer})), r.excusedOverride})));
    }
  } else if (domain == "tracker_stats") {
    auto reading = db.getAllTrackerStats();
    for (const auto& r : co_await reading) {
      if (r.intValue.has_value() == r.boolValue.has_value()) {
        ++invalid;
        continue;
      }
      out.push_back(text(core::Json::array({r.key, nullable(r.intValue), nullableBool(r.boolValue)})));
    }
  }
  throwIfInvalid(domain, invalid);
  std::sort(out.begin(), out.end());
  co_return out;
}

runtime::Future<TrackerSqliteContentValidationResult> TrackerSqliteContentValidator::validate(
    TrackerDatabaseAccess& database, core::Duration queryTimeout, core::Duration validationTimeout,
    Prefs& prefs) const {
  Budget budget{monotonicMicros(), validationTimeout};
  TrackerSqliteContentValidationResult r;
  bool timedOut = false;
  for (const auto& domain : domains()) {
    if (timedOut) {
      r.errorSources.emplace_back(domain + ".validation", "TimeoutException");
      r.deltaCounts.emplace_back(domain, 1);
      r.mismatchedDomains.push_back(domain);
      continue;
    }
    auto noteError = [&](const char* side) {
      auto error = std::current_exception();
      r.errorSources.emplace_back(domain + "." + side, typeName(error));
      if (isTimeout(error)) timedOut = true;
    };
    std::optional<Snapshot> expected, actual;
    try {
      auto loading = budget.load(
          [&prefs, domain]() { return runtime::Future<Snapshot>::value(localSnapshot(domain, prefs)); },
          std::nullopt);
      expected = co_await loading;
      r.expectedCounts.emplace_back(domain, int64_t(expected->size()));
    } catch (...) {
      noteError("local_store");
      expected.reset();
    }
    try {
      if (timedOut) throw TrackerSqliteValidationTimeout(kOverallTimeout);
      auto loading =
          budget.load([&database, domain]() { return sqliteSnapshot(domain, database); }, queryTimeout);
      actual = co_await loading;
      r.actualCounts.emplace_back(domain, int64_t(actual->size()));
    } catch (...) {
      noteError("sqlite");
      actual.reset();
    }
    int64_t delta = 1;
    if (expected && actual) {
      try {
        delta = multisetDelta(*expected, *actual);
        budget.ensure();
      } catch (...) {
        noteError("validation");
      }
    }
    r.deltaCounts.emplace_back(domain, delta);
    bool erred = std::any_of(r.errorSources.begin(), r.errorSources.end(),
                             [&](const auto& e) { return e.first.starts_with(domain + "."); });
    if (delta != 0 || erred) r.mismatchedDomains.push_back(domain);
  }
  co_return r;
}

runtime::Future<bool> TrackerSqliteValidationAttempt::validateAndPersist(
    TrackerDatabaseAccess& database, core::Duration queryTimeout, core::Duration validationTimeout,
    Prefs& prefs, const TrackerSqliteContentValidator& validator) {
  if (S::isValidated(prefs)) co_return true;
  auto stateBefore = S::state(prefs);
  auto checkpoint = prefs.getString(S::kCheckpointKey);
  int64_t attempt = S::attemptCount(prefs) + 1;
  int64_t startedUs = monotonicMicros();
  auto w1 = requirePreferenceWrite(prefs.setString(S::kStateKey, "validating"), S::kStateKey);
  co_await w1;
  auto w2 = requirePreferenceWrite(prefs.setInt(S::kVersionKey, S::kValidationVersion), S::kVersionKey);
  co_await w2;
  auto w3 =
      requirePreferenceWrite(prefs.setInt(S::kSchemaVersionKey, S::kSchemaVersion), S::kSchemaVersionKey);
  co_await w3;
  auto w4 = requirePreferenceWrite(prefs.setInt(S::kAttemptCountKey, attempt), S::kAttemptCountKey);
  co_await w4;
  auto w5 = requirePreferenceWrite(
      prefs.setInt(S::kLastAttemptAtMsKey, core::DateTime::now().microsecondsSinceEpoch() / 1000),
      S::kLastAttemptAtMsKey);
  co_await w5;

  bool copyDone = checkpoint == std::string(S::kCheckpointStatsDone) ||
                  checkpoint == std::string(S::kCheckpointCompleted);
  TrackerSqliteContentValidationResult result;
  if (copyDone) {
    try {
      auto bounded = runtime::withTimeout(
          captured(validator.validate(database, queryTimeout, validationTimeout, prefs)), validationTimeout);
      auto outcome = co_await bounded;
      if (outcome.error) {
        result = TrackerSqliteContentValidationResult::unexpected(typeName(outcome.error));
      } else {
        result = std::move(*outcome.value);
      }
    } catch (...) {
      result = TrackerSqliteContentValidationResult::timedOut();
    }
  } else {
    result = TrackerSqliteContentValidationResult::incompleteCheckpoint();
  }

  core::Json props = core::Json::object();
  props["validation_version"] = S::kValidationVersion;
  props["sqlite_schema_version"] = S::kSchemaVersion;
  props["attempt_count"] = attempt;
  props["retrying"] = attempt > 1;
  props["checkpoint_before_validation"] = checkpoint.value_or("missing");
  props["duration_ms"] = (monotonicMicros() - startedUs) / 1000;
  core::Json outcome = result.toTelemetryProperties();
  for (auto it = outcome.begin(); it != outcome.end(); ++it) props[it.key()] = it.value();

  if (!result.isValid()) {
    if (copyDone) {
      auto w = requirePreferenceWrite(prefs.setString(S::kCheckpointKey, S::kCheckpointStatsDone),
                                      S::kCheckpointKey);
      co_await w;
    }
    auto a = requirePreferenceWrite(prefs.setString(S::kStateKey, "failed"), S::kStateKey);
    co_await a;
    auto b = requirePreferenceWrite(prefs.setStringList(S::kFailureDomainsKey, result.mismatchedDomains),
                                    S::kFailureDomainsKey);
    co_await b;
    std::vector<std::string> sources;
    for (const auto& [k, _] : result.errorSources) sources.push_back(k);
    auto c = requirePreferenceWrite(prefs.setStringList(S::kErrorSourcesKey, std::move(sources)),
                                    S::kErrorSourcesKey);
    co_await c;
    props["local_sqlite_eligible"] = false;
    auto queuing = TrackerMigrationTelemetry::enqueue("validation_failed", prefs, std::move(props));
    co_await queuing;
    co_return false;
  }
  auto a =
      requirePreferenceWrite(prefs.setString(S::kCheckpointKey, S::kCheckpointCompleted), S::kCheckpointKey);
  co_await a;
  auto b = requirePreferenceWrite(prefs.setString(S::kStateKey, "validated"), S::kStateKey);
  co_await b;
  auto c = requirePreferenceWrite(prefs.remove(S::kFailureDomainsKey), S::kFailureDomainsKey);
  co_await c;
  auto d = requirePreferenceWrite(prefs.remove(S::kErrorSourcesKey), S::kErrorSourcesKey);
  co_await d;
  if (stateBefore != TrackerSqliteValidationState::validated) {
    props["local_sqlite_eligible"] = true;
    auto queuing = TrackerMigrationTelemetry::enqueue("validated", prefs, std::move(props));
    co_await queuing;
  }
  co_return true;
}

namespace {

std::optional<runtime::Future<bool>>& pendingRun() {
  static std::optional<runtime::Future<bool>> slot;
  return slot;
}

runtime::Future<void> closeQuietly(std::shared_ptr<TrackerDatabase> db) {
  try {
    auto closing =
        runtime::withTimeout(captured([](std::shared_ptr<TrackerDatabase> d) -> runtime::Future<bool> {
                               auto c = d->close();
                               co_await c;
                               co_return true;
                             }(db)),
                             TrackerSqliteValidationService::kCloseBound);
    co_await closing;
  } catch (...) {
    // A slow or failing close is not the validation's concern.
  }
}

runtime::Future<bool> runOnce(TrackerSqliteValidationService::Options options) {
  Prefs& prefs = options.preferences ? *options.preferences : platform::SharedPrefs::instance();
  if (S::isValidated(prefs)) co_return true;
  if (!S::shouldRunAutomaticValidation(prefs)) co_return false;
  auto db = options.databaseFactory ? options.databaseFactory() : TrackerDatabase::openValidationConnection();
  static const TrackerSqliteContentValidator defaultValidator;
  const TrackerSqliteContentValidator& validator = options.validator ? *options.validator : defaultValidator;
  bool result = false;
  std::exception_ptr error;
  try {
    auto attempting = TrackerSqliteValidationAttempt::validateAndPersist(
        *db, options.queryTimeout, options.validationTimeout, prefs, validator);
    result = co_await attempting;
  } catch (...) {
    error = std::current_exception();
  }
  if (options.closeDatabase) {
    auto closing = closeQuietly(db);
    co_await closing;
  }
  if (error) std::rethrow_exception(error);
  co_return result;
}

}  // namespace

runtime::Future<bool> TrackerSqliteValidationService::runPending() { return runPending(Options{}); }

runtime::Future<bool> TrackerSqliteValidationService::runPending(Options options) {
  auto& slot = pendingRun();
  if (slot && !slot->isDone()) return *slot;
  auto running = runOnce(std::move(options));
  slot = running;
  return running;
}

void TrackerSqliteValidationService::resetForTesting() { pendingRun().reset(); }

}  // namespace tessarin
