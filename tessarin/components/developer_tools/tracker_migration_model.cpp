/*
 * Gathers what the migration panel displays: preferences decoded into readable lines, database
 * tables turned into rows of text, and the migration's status, statistics and parity verdict. The
 * free functions read and format without keeping state; the model calls them, stores their results
 * in its fields and calls changed() so that listeners redraw. The viewer loads share one shape:
 * raise a busy flag, notify, load inside a try, lower the flag, notify, and return an error text
 * or nullopt. Group keys and table names are plain strings that the loaders match on, so a renamed
 * one has to change in the list and in its loader together.
 */
#include "tessarin/components/developer_tools/tracker_migration_model.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "core/civil.h"
#include "core/date_time.h"
#include "core/json.h"
#include "platform/shared_preferences.h"
#include "tessarin/database/tracker_database.h"
#include "tessarin/models/fasting_day.h"
#include "tessarin/repositories/tracker_repository_provider.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

namespace {

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Keeps empty pieces, so the number of parts is the number of separators plus one: "a,,b" gives
// "a", "" and "b", and an empty text gives one empty piece. Callers rely on this when they test
// for exactly five parts.
std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t end = text.find(sep, start);
    out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return out;
}

// A whole decimal integer, with an optional sign.
std::optional<int64_t> parseInt(const std::string& text) {
  if (text.empty()) return std::nullopt;
  size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (i == text.size()) return std::nullopt;
  // strtoll by itself would skip leading spaces and stop quietly at trailing text, so "12x" would
  // read as 12. Checking the digits first rejects both.
  for (size_t j = i; j < text.size(); ++j)
    if (text[j] < '0' || text[j] > '9') return std::nullopt;
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
  // otherwise reject a good number.
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno == ERANGE) return std::nullopt;
  return int64_t(v);
}

// The part must not be empty: an empty one is found at position 0 every time and the loop would
// never end. The callers pass fixed, non-empty texts.
std::string removeAll(std::string text, const std::string& part) {
  for (size_t at; (at = text.find(part)) != std::string::npos;) text.erase(at, part.size());
  return text;
}

// The month must be 1 to 12, as the table is indexed without a check. Callers with unchecked input
// have to test it first, as formatMenstruationEntry does.
std::string monthName(int month) { return kMonths[month - 1]; }

// The stored value as the viewer writes it ("null" for none).
std::string valueText(const std::optional<platform::PrefValue>& value) {
  if (!value) return "null";
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, bool>) {
          return v ? "true" : "false";
        } else if constexpr (std::is_same_v<T, int64_t>) {
          return std::to_string(v);
        } else if constexpr (std::is_same_v<T, double>) {
          return core::Json(v).dump();
        } else if constexpr (std::is_same_v<T, std::string>) {
          return v;
        } else {
          // What remains is the list of strings, written as "[a, b]"; an empty list gives "[]".
          std::string out = "[";
          for (size_t i = 0; i < v.size(); ++i) out += (i ? ", " : "") + v[i];
          return out + "]";
        }
      },
      *value);
}

std::string sunnahLine(const SunnahFastingDay& fast) {
  return ": Day " + fast.day + " of " + fast.month + ", " + fast.year;
}

// Each text of a fast list that reads as `T`; the others skipped.
template <class T, class F>
void eachFast(const platform::SharedPreferences& prefs, const std::string& key, F add) {
  // This read stands outside the try on purpose of scope: a key holding another type throws
  // through to the caller and stops the load, while a single unreadable text in the list is only
  // skipped. A missing key acts as an empty list.
  auto texts = platform::strictValue<std::vector<std::string>>(prefs, key).value_or(std::vector<std::string>{});
  for (const auto& text : texts) {
    try {
      auto json = core::Json::parse(text);
      if (!json.is_object()) continue;
      add(T::fromMap(json));
    } catch (...) {
    }
  }
}

// Index 0 is Fajr and 4 is Isha. An index outside that range is also shown as Fajr, so the array
// is never read out of bounds.
std::string prayerName(int64_t index) {
  static const char* const names[] = {"Fajr", "Dhuhr", "Asr", "Maghrib", "Isha"};
  return names[index >= 0 && index <= 4 ? index : 0];
}

std::string prayerStatusName(int64_t status) {
  static const char* const names[] = {"none", "onTime", "late", "excused"};
  // A status outside 0 to 3 is written as PrayerStatus.none. formatPrayerHabit differs here, as it
  // prints the unknown number.
  return std::string("PrayerStatus.") + names[status >= 0 && status <= 3 ? status : 0];
}

// Keeps an absent number absent, so the row carries nullopt and not a made-up 0.
std::optional<std::string> text(const std::optional<int64_t>& v) {
  return v ? std::optional<std::string>(std::to_string(*v)) : std::nullopt;
}

TrackerTableRow habitRow(const PrayerHabitEntry& e, bool withUpdated) {
  TrackerTableRow row{{"day_key", std::to_string(e.dayKey)},
                      {"prayer", prayerName(e.prayer)},
                      {"status", prayerStatusName(e.status)}};
  if (withUpdated) row.emplace_back("updated_at_ms", std::to_string(e.updatedAtMs));
  return row;
}

runtime::Future<std::vector<PrayerHabitEntry>> allHabits(TrackerDatabase& db) {
  // Day keys are written as year, month and day in one number, such as 20250301, so this range
  // takes in every key of up to eight digits.
  return db.getPrayerHabitsInRange(0, 99999999);
}

}  // namespace

// The first text of each pair is the key under which loadTrackerSharedPrefsData files its lines,
// the second the title. A key used there but missing here would still get an entry in the result,
// but have no title in this list.
const std::vector<TrackerPrefsGroup>& trackerPrefsGroups() {
  static const std::vector<TrackerPrefsGroup> groups{
      {"prayer_habits", "Prayer Habits"},
      {"excused_prayers", "Excused Prayers (status=3)"},
      {"menstruation_settings", "Menstruation Settings"},
      {"missed_fasting_days", "Missed Fasting Days"},
      {"shawwal_fasting_days", "Shawwal Fasting Days"},
      {"white_days_fasting", "White Days Fasting"},
      {"menstruation_dates", "Menstruation Periods (Legacy)"},
      {"selected_menstruation_prayers", "Selected Menstruation Prayers (Legacy)"},
      {"deselected_menstruation_prayers", "Deselected Menstruation Prayers (Legacy)"},
      {"badge_statuses", "Badge Statuses"},
      {"badge_modals_shown", "Badge Modals Shown"},
      {"counters", "Counters & Stats"},
  };
  return groups;
}

// Status 2 for Fajr on 2025, 3, 5 gives "Fajr on Mar 5, 2025: ⏰ Late". The month has to be 1 to 12
// already; the loader ensures it by taking the date from civilFromDays.
std::string formatPrayerHabit(int64_t year, int64_t month, int64_t day, const std::string& prayer, int64_t status) {
  std::string statusText;
  switch (status) {
    case 0: statusText = "❌ Not prayed"; break;
    case 1: statusText = "✅ On time"; break;
    case 2: statusText = "⏰ Late"; break;
    case 3: statusText = "🤲 Excused (menstruation)"; break;
    default: statusText = "Unknown (" + std::to_string(status) + ")";
  }
  return prayer + " on " + monthName(int(month)) + " " + std::to_string(day) + ", " + std::to_string(year) + ": " +
         statusText;
}

std::string formatMissedFastingDay(const FastingDay& fast) {
  std::string out = "Missed on " + monthName(fast.date.month()) + " " + std::to_string(fast.date.day()) + ", " +
                    std::to_string(fast.date.year()) + " - " + fast.reason;
  out += fast.isMadeUp ? " ✅ Made up" : " ❌ Not made up";
  // The day it was made up is a separate optional, so a fast can be marked as made up without the
  // bracketed date. When present, it is written without its year.
  if (fast.dateTimeMadeUp) {
    out += " (on " + monthName(fast.dateTimeMadeUp->month()) + " " + std::to_string(fast.dateTimeMadeUp->day()) + ")";
  }
  return out;
}

// Expects five parts, of which the first is ignored: "x,2025,3,5,Fajr" becomes "Fajr on Mar 5,
// 2025". Anything that does not fit is returned unchanged, so the entry still appears in the
// viewer.
std::string formatMenstruationEntry(const std::string& text) {
  auto parts = split(text, ',');
  if (parts.size() != 5) return text;
  auto y = parseInt(parts[1]), m = parseInt(parts[2]), d = parseInt(parts[3]);
  // Without a month name (a month outside 1 to 12) the text stays as it is.
  if (!y || !m || !d || *m < 1 || *m > 12) return text;
  return parts[4] + " on " + monthName(int(*m)) + " " + std::to_string(*d) + ", " + std::to_string(*y);
}

// Values are read strictly: a value of another type stops the load, which the viewer reports.
TrackerSharedPrefsData loadTrackerSharedPrefsData(const platform::SharedPreferences& prefs) {
  std::vector<TrackerPrefsEntry> habits;
  TrackerSharedPrefsData groups;
  // Indexing creates the entry, so every listed group is in the result even when nothing is stored
  // for it.
  for (const auto& g : trackerPrefsGroups()) groups[g.key];
  auto add = [&](const char* group, std::string line) { groups[group].push_back({.formatted = std::move(line)}); };
  for (const auto& key : prefs.getKeys()) {
    if (key.starts_with("habit,")) {
      auto parts = split(key, ',');
      if (parts.size() != 5) continue;
      // Read before the date is checked, so a habit value of another type stops the load even when
      // the date in its key would have been skipped.
      int64_t status = platform::strictValue<int64_t>(prefs, key).value_or(0);
      auto y = parseInt(parts[1]), m = parseInt(parts[2]), d = parseInt(parts[3]);
      if (!y || !m || !d) continue;
      // The day count is what the habits are sorted by. Converting it back yields a real calendar
      // date, which keeps the month within the name table whatever numbers the key held.
      int64_t days = core::civil::daysFromCivil(*y, *m, *d);
      auto date = core::civil::civilFromDays(days);
      habits.push_back({.formatted = formatPrayerHabit(date.year, date.month, date.day, parts[4], status),
                        .dayNumber = days,
                        .status = status});
    } else if (key == "missed_fasting_days") {
      eachFast<FastingDay>(prefs, key, [&](const FastingDay& f) { add("missed_fasting_days", formatMissedFastingDay(f)); });
    } else if (key == "shawwal_fasting_days") {
      eachFast<SunnahFastingDay>(prefs, key,
                                 [&](const SunnahFastingDay& f) { add("shawwal_fasting_days", "Shawwal" + sunnahLine(f)); });
    } else if (key.ends_with("-white_fasting_days")) {
      std::string front = removeAll(key, "-white_fasting_days");
      std::string year, month;
      if (front.size() >= 2) {
        month = front.substr(front.size() - 1);
        year = front.substr(0, front.size() - 1);
      }
      eachFast<SunnahFastingDay>(prefs, key, [&](const SunnahFastingDay& f) {
        add("white_days_fasting", "White Days (" + year + "/" + month + ")" + sunnahLine(f));
      });
    } else if (key == "menstruationDates") {
      auto raw = platform::strictValue<std::string>(prefs, key).value_or("");
      if (raw.empty()) continue;
      for (const auto& piece : split(raw, '|'))
        if (!piece.empty()) add("menstruation_dates", formatMenstruationEntry(piece));
    } else if (key == "selectedMenstruationPrayers" || key == "deselectedMenstruationPrayers") {
      auto raw = platform::strictValue<std::string>(prefs, key).value_or("");
      // Splitting an empty text gives one empty piece, and the pieces are not filtered below, so
      // without this check an empty preference would add a blank line.
      if (raw.empty()) continue;
      // Kept raw: the dialog formats them as it draws them.
      const char* group = key == "selectedMenstruationPrayers" ? "selected_menstruation_prayers"
                                                                : "deselected_menstruation_prayers";
      for (auto& piece : split(raw, '|')) add(group, std::move(piece));
    } else if (key.starts_with("badge_") && key.find("modal") == std::string::npos) {
      // The condition turns away keys containing "modal", which lets those starting with
      // badge_modal_shown_ reach the next branch. Without that part they would be taken here, as
      // they start with badge_ too.
      bool unlocked = platform::strictValue<bool>(prefs, key).value_or(false);
      add("badge_statuses", "Badge " + removeAll(key, "badge_") + ": " + (unlocked ? "✓ Unlocked" : "✗ Locked"));
    } else if (key.starts_with("badge_modal_shown_")) {
      bool shown = platform::strictValue<bool>(prefs, key).value_or(false);
      add("badge_modals_shown",
          "Badge " + removeAll(key, "badge_modal_shown_") + " modal: " + (shown ? "Shown" : "Not shown"));
    } else if (key.starts_with("tracker_stats_") || key == "feedbackPrayerDayStreak" || key == "feedbackModalShown") {
      // These keys may hold different types, so the value is taken untyped and valueText writes
      // whichever it finds.
      add("counters", key + ": " + valueText(prefs.get(key)));
    }
  }
  // Newest day first. The sort is stable, so habits of the same day keep the order in which
  // getKeys gave them.
  std::stable_sort(habits.begin(), habits.end(),
                   [](const TrackerPrefsEntry& a, const TrackerPrefsEntry& b) { return a.dayNumber > b.dayNumber; });
  auto& shown = groups["prayer_habits"];
  // Only the 100 newest habits are shown, and the cut has to follow the sort. The excused prayers
  // are picked from the whole list, so with 120 habits an excused one in place 110 is missing here
  // but still appears in its own group.
  shown.assign(habits.begin(), habits.begin() + std::min<size_t>(habits.size(), 100));
  for (const auto& h : habits)
    if (h.status == 3) groups["excused_prayers"].push_back(h);
  bool menstruating = platform::strictValue<bool>(prefs, "isMenstruating").value_or(false);
  auto modalDate = platform::strictValue<std::string>(prefs, "shownMenstruationInfoModalDate");
  // Replaces the group with exactly two lines, whether or not anything is stored, so this group is
  // never empty.
  groups["menstruation_settings"] = {
      {.formatted = menstruating ? "isMenstruating: true (menstruation mode ON)" : "isMenstruating: false (menstruation mode OFF)"},
      {.formatted = modalDate ? "Last shown on: " + *modalDate : "shownMenstruationInfoModalDate: never shown"}};
  return groups;
}

// These names are matched as text by loadTrackerTableRows and appear in the same order in
// loadTrackerTableCounts. The last three have no query of their own in the loaders: the badge ones
// are filtered from the tracker stats, and MenstruationPrayerOverrides is worked out from the
// prayer habits.
const std::vector<std::string>& trackerTableNames() {
  static const std::vector<std::string> names{"PrayerHabits",     "RamadanMissedFasts",   "SunnahFastDays",
                                              "MenstruationPeriods", "VisitedCountries", "BadgeStatuses",
                                              "BadgeModalShown",  "MenstruationPrayerOverrides"};
  return names;
}

// Runs the queries one after another, each awaited before the next starts. A failure in any of
// them ends the whole load, so the caller gets all the counts or an exception.
runtime::Future<std::vector<std::pair<std::string, int64_t>>> loadTrackerTableCounts() {
  auto db = TrackerDatabase::instance();
  std::vector<std::pair<std::string, int64_t>> counts;
  auto habitsCounting = db->getPrayerHabitsCount();
  counts.emplace_back("PrayerHabits", co_await habitsCounting);
  auto missedCounting = db->getMissedFastingDaysCount();
  counts.emplace_back("RamadanMissedFasts", co_await missedCounting);
  auto sunnahReading = db->getAllSunnahFasts();
  auto sunnah = co_await sunnahReading;
  counts.emplace_back("SunnahFastDays", int64_t(sunnah.size()));
  auto periodsReading = db->getAllMenstruationPeriods();
  auto periods = co_await periodsReading;
  counts.emplace_back("MenstruationPeriods", int64_t(periods.size()));
  auto countriesReading = db->getAllVisitedCountries();
  auto countries = co_await countriesReading;
  counts.emplace_back("VisitedCountries", int64_t(countries.size()));
  auto statsReading = db->getAllTrackerStats();
  auto stats = co_await statsReading;
  counts.emplace_back("BadgeStatuses", std::count_if(stats.begin(), stats.end(),
                                                     [](const TrackerStatEntry& s) { return s.key.starts_with("badge"); }));
  counts.emplace_back("BadgeModalShown", std::count_if(stats.begin(), stats.end(), [](const TrackerStatEntry& s) {
                        return s.key.find("_modal_shown") != std::string::npos;
                      }));
  auto habitsReading = allHabits(*db);
  auto habits = co_await habitsReading;
  // The set drops repeated day keys, so five prayers on each of three days count as 3 and not 15.
  std::set<int64_t> days;
  for (const auto& h : habits) days.insert(h.dayKey);
  counts.emplace_back("MenstruationPrayerOverrides", int64_t(days.size()));
  co_return counts;
}

// The name is taken by value because a coroutine copies it into its frame, where it stays valid
// after a suspension; a reference to a caller's temporary might not. An unknown name matches no
// branch and gives an empty list.
runtime::Future<std::vector<TrackerTableRow>> loadTrackerTableRows(std::string name) {
  auto db = TrackerDatabase::instance();
  std::vector<TrackerTableRow> rows;
  auto take = [&rows](const auto& list, auto rowOf) {
    // Stops at 50 rows in the order the query returned them. The count shown for a table can
    // therefore be larger than the number of rows listed.
    for (size_t i = 0; i < list.size() && rows.size() < 50; ++i) rows.push_back(rowOf(list[i]));
  };
  if (name == "PrayerHabits" || name == "MenstruationPrayerOverrides") {
    // Both names list the same habit rows; only PrayerHabits adds the updated_at_ms column.
    bool withUpdated = name == "PrayerHabits";
    auto reading = allHabits(*db);
    auto list = co_await reading;
    take(list, [withUpdated](const PrayerHabitEntry& e) { return habitRow(e, withUpdated); });
  } else if (name == "RamadanMissedFasts") {
    auto reading = db->getAllMissedFasts();
    auto list = co_await reading;
    take(list, [](const RamadanMissedFastEntry& e) {
      return TrackerTableRow{{"id", e.id},
                             {"missed_day_key", std::to_string(e.missedDayKey)},
                             {"reason", e.reason},
                             {"made_up_day_key", text(e.madeUpDayKey)}};
    });
  } else if (name == "SunnahFastDays") {
    auto reading = db->getAllSunnahFasts();
    auto list = co_await reading;
    take(list, [](const SunnahFastDayEntry& e) {
      // Kinds are numbered from 1 and statuses from 0, hence the e.kind - 1 below: kind 2 is
      // shawwal, while status 2 is skipped. A number out of range falls back to the first name of
      // its list.
      static const char* const kinds[] = {"whiteDays", "shawwal", "other"};
      static const char* const statuses[] = {"selected", "completed", "skipped"};
      return TrackerTableRow{
          {"id", e.id},
          {"kind", std::string("SunnahFastKind.") + kinds[e.kind >= 1 && e.kind <= 3 ? e.kind - 1 : 0]},
          {"hijri_year", std::to_string(e.hijriYear)},
          {"hijri_month", std::to_string(e.hijriMonth)},
          {"hijri_day", std::to_string(e.hijriDay)},
          {"gregorian_day_key", std::to_string(e.gregorianDayKey)},
          {"status", std::string("SunnahFastStatus.") + statuses[e.status >= 0 && e.status <= 2 ? e.status : 0]}};
    });
  } else if (name == "MenstruationPeriods") {
    auto reading = db->getAllMenstruationPeriods();
    auto list = co_await reading;
    take(list, [](const MenstruationPeriodEntry& e) {
      return TrackerTableRow{{"id", e.id},
                             {"start_day_key", std::to_string(e.startDayKey)},
                             {"start_prayer", prayerName(e.startPrayer)},
                             {"end_day_key", text(e.endDayKey)},
                             {"end_prayer", e.endPrayer ? std::optional<std::string>(prayerName(*e.endPrayer)) : std::nullopt}};
    });
  } else if (name == "VisitedCountries") {
    auto reading = db->getAllVisitedCountries();
    auto list = co_await reading;
    take(list, [](const VisitedCountryEntry& e) {
      return TrackerTableRow{{"country_key", e.countryKey},
                             {"country_code", e.countryCode},
                             {"city_key", e.cityKey},
                             {"city_name", e.cityName},
                             {"visited_at", e.visitedAt.toIso8601String()}};
    });
  } else if (name == "BadgeStatuses" || name == "BadgeModalShown") {
    bool modal = name == "BadgeModalShown";
    auto reading = db->getAllTrackerStats();
    auto all = co_await reading;
    std::vector<TrackerStatEntry> picked;
    for (auto& s : all) {
      // These are the same key tests as in loadTrackerTableCounts, and a change to one has to be
      // made in the other for counts and rows to agree.
      if (modal ? s.key.find("_modal_shown") != std::string::npos : s.key.starts_with("badge")) picked.push_back(s);
    }
    take(picked, [modal](const TrackerStatEntry& s) {
      // Leaves the bare index: "badge3_modal_shown" loses its ending, then its front, and becomes
      // "3".
      std::string index = modal ? removeAll(removeAll(s.key, "_modal_shown"), "badge") : removeAll(s.key, "badge");
      // An entry without a stored boolean is listed as "false".
      bool value = s.boolValue.value_or(false);
      return TrackerTableRow{{"badge_index", index}, {modal ? "shown" : "unlocked", value ? "true" : "false"}};
    });
  }
  co_return rows;
}

// --- the model ---

std::shared_ptr<TrackerMigrationPanelModel> TrackerMigrationPanelModel::create() {
  // The methods below call shared_from_this(), which throws unless a shared_ptr already owns the
  // object, so a model has to be made here and not on the stack.
  return std::shared_ptr<TrackerMigrationPanelModel>(new TrackerMigrationPanelModel());
}

TrackerMigrationPanelModel::TrackerMigrationPanelModel() = default;
TrackerMigrationPanelModel::~TrackerMigrationPanelModel() = default;

void TrackerMigrationPanelModel::changed() {
  // A load can finish after the model was disposed. Its results are then still stored, but no
  // listener is called.
  if (!isDisposed()) notifyListeners();
}

runtime::Future<void> TrackerMigrationPanelModel::loadTrackerMigrationStats() {
  auto self = shared_from_this();
  try {
    auto& repository = TrackerRepositoryProvider::instance();
    auto read = repository.getReadStatistics();
    auto write = repository.getReadStatistics();
    // Assigned only after both reads succeeded, so an exception leaves the earlier statistics on
    // display. It is logged and not passed on, and callers cannot tell a failed load from a good
    // one.
    stats_ = std::make_unique<core::Json>(core::Json{{"read", std::move(read)}, {"write", std::move(write)}});
    changed();
  } catch (const std::exception& e) {
    ZandrelLogger::error(std::string("Error loading tracker migration stats: ") + e.what());
  }
  // With no co_await in the body, this statement is what makes the function a coroutine; without
  // it the function would have to return a Future itself.
  co_return;
}

// Counts what lies in the preferences and does not ask the database. Every key starting with
// "habit," counts, including malformed ones that the viewer skips. If a read throws, the error is
// logged and the count reached so far is returned.
int64_t TrackerMigrationPanelModel::countMigratedDataPoints(const platform::SharedPreferences& prefs) {
  int64_t count = 0;
  try {
    for (const auto& key : prefs.getKeys())
      if (key.starts_with("habit,")) ++count;
    for (const char* list : {"missed_fasting_days", "shawwal_fasting_days", "white_days_fasting_days", "menstruation_dates"})
      count += int64_t(prefs.getStringList(list).value_or(std::vector<std::string>{}).size());
    for (int i = 0; i <= 9; ++i)
      if (prefs.containsKey("badge" + std::to_string(i))) ++count;
  } catch (const std::exception& e) {
    ZandrelLogger::error(std::string("Error counting migrated data: ") + e.what());
  }
  return count;
}

runtime::Future<void> TrackerMigrationPanelModel::loadMigrationStatus() {
  auto self = shared_from_this();
  try {
    auto& prefs = platform::SharedPrefs::instance();
    auto checkpoint = prefs.getString("migration_checkpoint");
    auto time = prefs.getString("migration_time").value_or("Not recorded");
    int64_t count = countMigratedDataPoints(prefs);
    // Only the exact text "completed" marks the migration as done. Any other checkpoint, such as
    // "tracker_stats_done", is shown as it stands with the migration still in progress. The status
    // is replaced as a whole, so a failed read keeps the previous one.
    migrationStatus_ = TrackerMigrationStatus{.completed = checkpoint == "completed",
                                              .checkpoint = checkpoint.value_or("Not started"),
                                              .migrationTime = time,
                                              .dataPointsMigrated = count};
    changed();
  } catch (const std::exception& e) {
    ZandrelLogger::error(std::string("Error loading migration status: ") + e.what());
  }
  co_return;
}

// The worse of two measures decides. A rate of 5.0 or 10 errors gives red, a rate of 4.9 or a
// single error gives yellow, and green needs both at zero. A missing entry, or one of an
// unexpected type, counts as 0.
std::string TrackerMigrationPanelModel::calculateHealthStatus(const core::Json& read) {
  double rate = 0;
  if (read.contains("discrepancy_rate")) {
    const auto& r = read["discrepancy_rate"];
    if (r.is_number()) {
      rate = r.get<double>();
    } else if (r.is_string()) {
      // The rate may also arrive as text, so "2.5%" is stripped to "2.5" and read as 2.5.
      std::string text = removeAll(r.get<std::string>(), "%");
      char* end = nullptr;
      double v = std::strtod(text.c_str(), &end);
      // The number has to use up the whole text. Something like "n/a" or "3 of 7" leaves the rate
      // at 0.
      if (!text.empty() && end && *end == '\0') rate = v;
    }
  }
  int64_t errors = read.contains("shadow_query_errors") && read["shadow_query_errors"].is_number()
                       ? read["shadow_query_errors"].get<int64_t>()
                       : 0;
  if (errors >= 10 || rate >= 5.0) return "🔴 RED";
  if (errors > 0 || rate > 0) return "🟡 YELLOW";
  return "🟢 GREEN";
}

// Compares whole texts, emoji included, with those calculateHealthStatus returns. Rewording one
// there without changing it here turns the description into "Unknown status".
std::string TrackerMigrationPanelModel::getHealthDescription(const std::string& status) {
  if (status == "🟢 GREEN") return "No discrepancies - data in sync";
  if (status == "🟡 YELLOW") return "Some discrepancies detected";
  if (status == "🔴 RED") return "Critical data issues";
  return "Unknown status";
}

// A missing or non-numeric counter reads as 0, so a summary with neither counter gives PASSED.
// With 3 and 1 the result is "✗ FAILED - 3 discrepancies, 1 errors".
std::string TrackerMigrationPanelModel::parityVerdict(const core::Json& summary) {
  auto number = [&](const char* k) -> int64_t {
    return summary.contains(k) && summary[k].is_number() ? summary[k].get<int64_t>() : 0;
  };
  int64_t d = number("discrepancies_found"), e = number("shadow_query_errors");
  if (d == 0 && e == 0) return "✓ PASSED - No discrepancies found";
  return "✗ FAILED - " + std::to_string(d) + " discrepancies, " + std::to_string(e) + " errors";
}

runtime::Future<void> TrackerMigrationPanelModel::verifyDataParity() {
  // Held in the coroutine's frame, this pointer keeps the model alive across the co_await below
  // even if its other owners let go in the meantime.
  auto self = shared_from_this();
  isVerifyingParity_ = true;
  // The old verdict is cleared before listeners are told, so a stale result is not shown beside
  // the busy state.
  parityResult_.reset();
  changed();
  std::optional<std::string> failure;
  try {
    // The verdict comes from the counters the repository has gathered so far; no rows are compared
    // here.
    parityResult_ = parityVerdict(TrackerRepositoryProvider::instance().getReadStatistics());
    // Keeps the first 19 characters, the length of a date and time down to the second, as in
    // "2025-03-05 14:07:09".
    lastParityCheck_ = core::DateTime::now().toString().substr(0, 19);
    changed();
    auto loading = loadTrackerMigrationStats();
    co_await loading;
  } catch (const std::exception& e) {
    failure = e.what();
  }
  if (failure) {
    // Overwrites a verdict that may have been set before the exception, so an error is not hidden
    // behind a PASSED. Both outcomes then pass through the lines below, which lower the busy flag.
    parityResult_ = "✗ ERROR - " + *failure;
    ZandrelLogger::error("Error verifying data parity: " + *failure);
  }
  isVerifyingParity_ = false;
  changed();
}

runtime::Future<void> TrackerMigrationPanelModel::resetStatistics() {
  auto self = shared_from_this();
  // The counters are reset before the reload; the other way round, stats_ would keep showing the
  // old numbers.
  TrackerRepositoryProvider::instance().resetStatistics();
  auto loading = loadTrackerMigrationStats();
  co_await loading;
}

runtime::Future<std::optional<std::string>> TrackerMigrationPanelModel::loadTrackerSharedPrefs() {
  auto self = shared_from_this();
  isLoadingTrackerSharedPrefs_ = true;
  changed();
  std::optional<std::string> failure;
  try {
    // The assignment happens only once the whole load has succeeded. After an error the previously
    // loaded groups stay, and the returned text tells the caller what went wrong.
    trackerSharedPrefsData_ = loadTrackerSharedPrefsData(platform::SharedPrefs::instance());
    changed();
  } catch (const std::exception& e) {
    failure = std::string("Error loading SharedPrefs data: ") + e.what();
    ZandrelLogger::error(*failure);
  }
  isLoadingTrackerSharedPrefs_ = false;
  changed();
  co_return failure;
}

runtime::Future<std::optional<std::string>> TrackerMigrationPanelModel::loadTableCounts() {
  auto self = shared_from_this();
  isLoadingTableCounts_ = true;
  changed();
  std::optional<std::string> failure;
  try {
    auto loading = loadTrackerTableCounts();
    // The model's field is untouched while the queries run, so an earlier set of counts stays in
    // place until the new one is complete or if the load fails.
    tableCounts_ = co_await loading;
    changed();
  } catch (const std::exception& e) {
    failure = std::string("Error loading table counts: ") + e.what();
    ZandrelLogger::error(*failure);
  }
  isLoadingTableCounts_ = false;
  changed();
  co_return failure;
}

runtime::Future<std::optional<std::string>> TrackerMigrationPanelModel::loadTableData(std::string name) {
  auto self = shared_from_this();
  isLoadingTableData_ = true;
  changed();
  std::optional<std::string> failure;
  try {
    auto loading = loadTrackerTableRows(name);
    auto rows = co_await loading;
    // Rows are kept per table name, so loading one table leaves those of the others alone and
    // loading it again replaces its rows. The name is still needed here after the suspension,
    // which is why it is a by-value parameter.
    tableData_[name] = std::move(rows);
    changed();
  } catch (const std::exception& e) {
    failure = std::string("Error loading table data: ") + e.what();
    ZandrelLogger::error(*failure);
  }
  isLoadingTableData_ = false;
  changed();
  co_return failure;
}

}  // namespace tessarin
