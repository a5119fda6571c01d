/*
 * Turns the stored menstruation texts into period rows and explicit prayer statuses, and queues
 * the later content check. Both halves of the backfill read the same "menstruationDates" text,
 * where entries are taken in pairs of start and end and a lone last entry is a period still open.
 * The periods table is filled first, then the slots are derived and written one by one. Errors are
 * caught per table fill, per slot and for the whole run, so a failure costs no more than its own
 * part. The validation entry has no such catch and passes a failed write to its caller.
 */
#include "tessarin/migrations/tracker_sqlite_migrations.h"

#include <unordered_set>

#include "platform/log.h"
#include "platform/shared_preferences.h"
#include "tessarin/database/tracker_database.h"
#include "tessarin/migrations/tracker_habit_keys.h"
#include "tessarin/migrations/tracker_sqlite_migration_state.h"
#include "tessarin/repositories/sqlite_tracker_repository.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/menstruation_period_slots.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

namespace {

constexpr int64_t kMaxSpanDays = kMaxMenstruationSpanDays;

void logSqliteMigration(const std::string& message) {
  platform::log(platform::LogLevel::debug, "MenstruationBackfill", message);
}

// Turns the exception for a malformed key into an empty result, so one bad piece can be skipped
// without ending the caller's loop.
std::optional<PrayerIdentifier> parse(const std::string& key) {
  try {
    return PrayerIdentifier::fromSharedPrefsKey(key);
  } catch (...) {
    return std::nullopt;
  }
}

std::string textOf(platform::SharedPreferences& prefs, const char* key) {
  return prefs.getString(key).value_or("");
}

// A set that remembers insertion order: the vector holds the order and the hash set detects
// duplicates, so both must change together. Removal scans the vector, but only when the set knows
// the slot.
class SlotList {
 public:
  void add(const PrayerIdentifier& id) {
    if (seen_.insert(id).second) order_.push_back(id);
  }
  void remove(const PrayerIdentifier& id) {
    if (seen_.erase(id)) std::erase(order_, id);
  }
  // Moves the vector out while seen_ stays filled, so a slot added afterwards could be dropped as
  // a duplicate; call it last.
  std::vector<PrayerIdentifier> take() { return std::move(order_); }

 private:
  std::vector<PrayerIdentifier> order_;
  std::unordered_set<PrayerIdentifier> seen_;
};

runtime::Future<void> fillPeriodsTable(platform::SharedPreferences& prefs) {
  auto db = TrackerDatabase::instance();
  auto reading = db->getAllMenstruationPeriods();
  // A single existing row is enough to leave the table alone, which keeps a repeated run from
  // adding the same periods again.
  if (!(co_await reading).empty()) co_return;
  bool menstruating = prefs.getBool("isMenstruating").value_or(false);
  auto entries = nonEmptyPieces(textOf(prefs, "menstruationDates"));
  core::DateTime today = localMidnightOf(core::DateTime::now());
  // For A|B|C this visits the pair A, B and then the open start C. An unreadable entry drops its
  // pair but still takes up its position, so the later pairs stay aligned.
  for (size_t i = 0; i < entries.size(); i += 2) {
    auto start = parse(entries[i]);
    if (!start) continue;
    bool hasEnd = i + 1 < entries.size();
    std::optional<PrayerIdentifier> end;
    if (hasEnd) {
      end = parse(entries[i + 1]);
      // Going on with an empty end would store a closed period as an open one.
      if (!end) continue;
    } else if (!menstruating) {
      continue;
    }
    int64_t span = calendarDaysUntil(start->date, end ? end->date : today);
    // A negative span means the end lies before the start. An open period is measured up to today,
    // so a start left open for longer than the limit is skipped too; a span equal to the limit is
    // kept.
    if (span < 0 || span > kMaxSpanDays) continue;
    std::optional<int64_t> endKey, endPrayer;
    if (end) {
      endKey = DayKeyHelper::fromDate(end->date);
      endPrayer = toInt(end->prayerName);
    }
    auto adding = db->addMenstruationPeriod(DayKeyHelper::fromDate(start->date), toInt(start->prayerName),
                                            endKey, endPrayer);
    co_await adding;
  }
}

void addPeriod(SlotList& slots, const PrayerIdentifier& start, const core::DateTime& endDate,
               int64_t endCount) {
  // Checked before the expansion because a corrupt date could otherwise produce a huge list: ten
  // years at five prayers a day is more than 18,000 slots.
  int64_t span = calendarDaysUntil(start.date, endDate);
  if (span < 0 || span > kMaxSpanDays) {
    logSqliteMigration("Skipped period spanning " + std::to_string(span) + " days (corrupt/phantom guard)");
    return;
  }
  for (const auto& slot : expandMenstruationPeriodSlots(start.date, start.prayerName, endDate, endCount)) {
    slots.add(slot);
  }
}

runtime::Future<void> requireKept(runtime::Future<bool> write, std::string key) {
  if (!co_await write) throw std::runtime_error("could not write " + key);
}

}  // namespace

std::vector<PrayerIdentifier> MigrateMenstruationExcusedBackfill::deriveExcusedSlots() {
  auto& prefs = platform::SharedPrefs::instance();
  bool menstruating = prefs.getBool("isMenstruating").value_or(false);
  auto entries = nonEmptyPieces(textOf(prefs, "menstruationDates"));
  core::DateTime today = localMidnightOf(core::DateTime::now());
  SlotList slots;
  for (size_t i = 0; i < entries.size(); i += 2) {
    auto start = parse(entries[i]);
    if (i + 1 < entries.size()) {
      auto end = parse(entries[i + 1]);
      if (start && end) addPeriod(slots, *start, end->date, toInt(end->prayerName));
    } else if (menstruating && start) {
      addPeriod(slots, *start, today, 5);  // in progress: through today's Isha
    }
  }
  // The user's choices are applied after the periods, and removals after additions. A slot inside
  // a period that was also deselected is therefore not excused, and neither is one found in both
  // selections.
  for (const auto& piece : nonEmptyPieces(textOf(prefs, "selectedMenstruationPrayers"))) {
    if (auto id = parse(piece)) slots.add(*id);
  }
  for (const auto& piece : nonEmptyPieces(textOf(prefs, "deselectedMenstruationPrayers"))) {
    if (auto id = parse(piece)) slots.remove(*id);
  }
  return slots.take();
}

runtime::Future<void> MigrateMenstruationExcusedBackfill::up() const {
  try {
    auto& prefs = platform::SharedPrefs::instance();
    try {
      auto filling = fillPeriodsTable(prefs);
      co_await filling;
    } catch (...) {
      logSqliteMigration("Skipped periods-table population (non-fatal): " + describeError(std::current_exception()));
    }
    // Works from the preference texts and not from the table filled above, so the statuses are
    // still written when that fill failed.
    auto slots = deriveExcusedSlots();
    if (slots.empty()) co_return;
    SqliteTrackerRepository sql;
    int64_t count = 0;
    for (const auto& slot : slots) {
      std::string key = slot.toSharedPrefsKey();
      auto stored = prefs.get(key);
      // An absent value and 0 both count as unmarked. A value of another type is left as it is.
      if (stored && !std::holds_alternative<int64_t>(*stored)) continue;
      if (stored && std::get<int64_t>(*stored) != 0) continue;  // the user's own status stays
      std::exception_ptr failure;
      try {
        // The preference store is written first, and SQL is not touched if that fails. The count
        // rises only after both writes succeed.
        auto writing = requireKept(prefs.setInt(key, kStatusExcused), key);
        co_await writing;
        auto excusing = sql.setPrayerExcusedForMenstruation(slot.date, slot.prayerName);
        co_await excusing;
        ++count;
      } catch (...) {
        failure = std::current_exception();
      }
      if (failure) {
        logSqliteMigration("Skipped backfill slot " + slot.date.toString() + "/" + toString(slot.prayerName) + ": " +
            describeError(failure));
      }
    }
    // The candidates include slots skipped for their existing status: ten slots with four already
    // marked are logged as 6 of 10, if no write fails.
    logSqliteMigration("Backfilled " + std::to_string(count) + " excused prayer statuses (" + std::to_string(slots.size()) +
        " candidates)");
  } catch (...) {
    logSqliteMigration("Menstruation backfill failed (non-fatal): " + describeError(std::current_exception()));
  }
}

// Running it again changes nothing once a recognised state is stored, since the marking acts only
// on an unknown one.
runtime::Future<void> ValidateTrackerSqliteData::up() const {
  auto marking =
      TrackerSqliteMigrationState::markPendingForPostFrameValidation(platform::SharedPrefs::instance());
  co_await marking;
}

}  // namespace tessarin
