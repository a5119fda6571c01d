/*
 * Holds the preference migrations and builds the app's ordered list. Each migration reads the
 * store through text or isTrue, returns early when there is nothing to change, and writes through
 * require, which throws on a refused write. The two parity migrations share one text format:
 * menstruationEntries splits "menstruationDates", the list is edited, and writeDates joins and
 * stores it. Order matters, since a later migration sees the keys and dates that an earlier one
 * left behind.
 */
#include "tessarin/migrations/preference_migrations.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/shared_preferences.h"
#include "tessarin/migrations/migrate_tracker_data_to_sqlite.h"
#include "tessarin/migrations/tracker_sqlite_migrations.h"

namespace tessarin {
namespace {

platform::SharedPreferences& prefs() { return platform::SharedPrefs::instance(); }

// A value of another type than the one read counts as absent: the migration acts only on what it
// recognises and never stalls the list on it.
std::optional<std::string> text(const std::string& key) {
  auto v = prefs().get(key);
  if (v && std::holds_alternative<std::string>(*v)) return std::get<std::string>(*v);
  return std::nullopt;
}
bool isTrue(const std::string& key) {
  auto v = prefs().get(key);
  return v && std::holds_alternative<bool>(*v) && std::get<bool>(*v);
}

// A failed write is an error of the migration: it is not counted and runs again next launch.
runtime::Future<void> require(runtime::Future<bool> write, std::string what) {
  bool ok = co_await write;
  if (!ok) throw std::runtime_error("Failed to " + what);
}

}  // namespace

// The result has at least one entry: "a|b" gives two, "a|" gives "a" and an empty one, and an
// empty text gives a single empty entry. The migrations below therefore return on an empty text
// before they look at the parity.
std::vector<std::string> menstruationEntries(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t bar = text.find('|', start);
    out.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return out;
}

namespace {

// The reverse of menstruationEntries: empty entries keep their separators, so "a||b" comes back
// unchanged. An empty list gives an empty text.
std::string joinEntries(const std::vector<std::string>& entries) {
  std::string out;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i) out += '|';
    out += entries[i];
  }
  return out;
}

runtime::Future<void> writeDates(std::vector<std::string> entries) {
  auto writing = require(prefs().setString("menstruationDates", joinEntries(entries)), "write menstruationDates");
  co_await writing;
}

// Pairs of old key and new key. The new name of the prayer routine answer is also read by
// MigrateHasCompletedOnboardingV3, so the two places must agree.
constexpr std::pair<const char*, const char*> kRenames[] = {
    {"onboarding_question_are_you_female", "onboarding_question_gender"},
    {"onboarding_question_what_is_your_age", "onboarding_question_age"},
    {"onboarding_question_where_did_you_hear_about_us", "onboarding_question_where_hear_about_us"},
    {"onboarding_question_what_motivates_you_the_most", "onboarding_question_motivation"},
    {"onboarding_question_what_is_your_top_goal", "onboarding_question_top_goal"},
    {"onboarding_question_how_would_you_describe_your_current_prayer_routine", "onboarding_question_prayer_routine"},
    {"onboarding_question_how_often_do_you_make_dua", "onboarding_question_dua_frequency"},
    {"onboarding_question_shall_we_notify_you_when_there_is_an_opportunity_to_have_an_answered_dua",
     "onboarding_question_answered_dua_notification"},
    {"onboarding_question_how_often_do_you_make_dhikr", "onboarding_question_dhikr_frequency"},
    {"onboarding_question_do_you_have_an_apple_watch", "onboarding_question_apple_watch"},
    {"onboarding_question_do_you_want_to_make_praying_fajr_easier", "onboarding_question_fajr_easier"},
    {"onboarding_question_multi_which_factors_matter_to_you_in_a_prayer_app",
     "onboarding_question_multi_quiz_factors"},
    {"onboarding_question_multi_what_is_stopping_you_from_hitting_your_goal",
     "onboarding_question_multi_stopping_you"},
};

}  // namespace

runtime::Future<void> MigrateOnboardingQuestionKeys::up() const {
  for (const auto& [oldKey, newKey] : kRenames) {
    auto value = text(oldKey);
    if (!value) continue;
    // The new key is written before the old one is removed. A failure between the two leaves the
    // answer under both keys, and the next run repeats the move without loss; the other order
    // could lose it.
    auto writing = require(prefs().setString(newKey, *value), std::string("write ") + newKey);
    co_await writing;
    auto removing = require(prefs().remove(oldKey), std::string("remove ") + oldKey);
    co_await removing;
  }
}

runtime::Future<void> MigrateHasCompletedOnboardingV3::up() const {
  bool flag = isTrue("hasCompletedOnboardingV3");
  // Looks under both names of the same answer, so the result does not depend on whether the rename
  // has moved it. An answer stored as an empty text counts as well.
  bool answered = text("onboarding_question_how_would_you_describe_your_current_prayer_routine") ||
                  text("onboarding_question_prayer_routine");
  if (flag || !answered) co_return;
  auto writing = require(prefs().setBool("hasCompletedOnboardingV3", true), "write hasCompletedOnboardingV3");
  co_await writing;
}

// Without a period in progress the entries must pair up, so an odd list loses its last one: five
// entries become four, and a single entry becomes an empty text. An absent "isMenstruating" counts
// as false.
runtime::Future<void> MigrateMenstruationParity::up() const {
  if (isTrue("isMenstruating")) co_return;
  std::string dates = text("menstruationDates").value_or("");
  if (dates.empty()) co_return;
  auto entries = menstruationEntries(dates);
  if (entries.size() % 2 == 0) co_return;
  entries.pop_back();
  auto writing = writeDates(std::move(entries));
  co_await writing;
}

// Leaves an even number of entries when no period is in progress and an odd number when one is. A
// list that already fits is not written, so a second run changes nothing.
runtime::Future<void> MigrateMenstruationParityActivePeriod::up() const {
  std::string dates = text("menstruationDates").value_or("");
  if (dates.empty()) co_return;
  bool menstruating = isTrue("isMenstruating");
  auto entries = menstruationEntries(dates);
  size_t n = entries.size();
  if (!menstruating && n % 2 == 1) {
    if (n == 1) {
      entries.clear();
    } else {
      // Removes the entry before the last two, so the newest pair stays together: a, b, c, d, e
      // becomes a, b, d, e. Here n is odd and at least 3, so the index cannot go below zero.
      entries.erase(entries.begin() + long(n - 3));
    }
  } else if (menstruating && n % 2 == 0) {
    // The last entry is kept as the open start and the one before it goes: a, b, c, d becomes a,
    // b, d. An even n is at least 2 here.
    entries.erase(entries.begin() + long(n - 2));
  } else {
    co_return;
  }
  auto writing = writeDates(std::move(entries));
  co_await writing;
}

runtime::Future<void> MigrateObsoleteWeatherPreferences::up() const {
  auto first = require(prefs().remove("last_weather_condition"), "remove last_weather_condition");
  co_await first;
  auto second = require(prefs().remove("last_weather_condition_code"), "remove last_weather_condition_code");
  co_await second;
}

// The stored count refers to positions in this list, and
// MigrationHandler::trackerMigrationRerunState must remain the index of
// MigrateTrackerDataToSqlite, now 4. Inserting or reordering entries shifts what an existing count
// means.
goose::Goose::MigrationList appMigrations() {
  return {
      std::make_shared<MigrateOnboardingQuestionKeys>(),
      std::make_shared<MigrateHasCompletedOnboardingV3>(),
      std::make_shared<MigrateMenstruationParity>(),
      std::make_shared<MigrateMenstruationParityActivePeriod>(),
      std::make_shared<MigrateTrackerDataToSqlite>(),
      std::make_shared<MigrateMenstruationExcusedBackfill>(),
      std::make_shared<MigrateObsoleteWeatherPreferences>(),
      std::make_shared<ValidateTrackerSqliteData>(),
  };
}

}  // namespace tessarin
