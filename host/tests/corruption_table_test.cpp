// Every stored value and file damaged under the app as the phone runs it, each run its own
// process of the host program over a copy of one used phone (onboarded in London, alerts on, a
// saved mosque, a day of statuses): every preference the app reads (tessarin's PreferenceKeys)
// given a value of the wrong type, one out of range, an empty and a huge one, half of the keys at
// a time; then each stored file made unreadable. No run may crash or report a sanitizer error,
// nothing may be set aside but an unreadable file, and every setting of the undamaged half keeps
// its value.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/tests/host_program.h"
#include "platform/defaults_file.h"
#include "tessarin/app/startup/qa_setup_keys.h"
#include "tessarin/backend/managers/preference_keys.h"

namespace {

using host::testing::zandrel;
using platform::DefaultsValue;
using tessarin::PreferenceKey;
using tessarin::PreferenceKeys;
using tessarin::PreferenceType;

constexpr const char* kTableAt = "2026-03-10T09:00:00Z";

// The settings the prayer-time manager derives from the method and the place.
const std::set<std::string> kDerived = {"paramInt",          "fajrAngle",       "ishaAngle",
                                        "fajrAdjustment",    "sunriseAdjustment", "dhuhrAdjustment",
                                        "asrAdjustment",     "maghribAdjustment", "ishaAdjustment",
                                        "autoAngleSet",      "autoAdjustmentSet", "autoLatitudeSet",
                                        "autoMethodChange",  "highLatitudeRule"};
// A setting the start moves over from an older key: damaging the older one changes it too.
const std::map<std::string, std::string> kMovedFrom = {{"inAppAutomaticLocationPermission", "automaticLocationUpdateEnabled"}};

enum class Damage { wrongType, outOfRange, empty, huge };

std::string nameOf(Damage d) {
  switch (d) {
    case Damage::wrongType: return "wrong type";
    case Damage::outOfRange: return "out of range";
    case Damage::empty: return "empty";
    case Damage::huge: return "huge";
  }
  return "";
}

// A key of the entry: its own name, or one of its family.
std::string sampleKey(const PreferenceKey& k) {
  if (k.match == PreferenceKey::Match::exact) return std::string(k.name);
  static const std::map<std::string_view, std::string> members = {
      {"habit,", "habit,2026,3,9,Maghrib"},
      {"-white_fasting_days", "14479-white_fasting_days"},
      {"feature_flag_override_", "feature_flag_override_labs"},
      {"debug_section_", "debug_section_location"},
      {"masjid_days_v1_", "masjid_days_v1_lon-al-furqan"},
      {"onboardingExperimentArm_", "onboardingExperimentArm_onboarding-v9"},
      {"onboardingV9Muted_", "onboardingV9Muted_fajr"},
      {"onboarding_question_", "onboarding_question_gender"},
      {"bannerLastDismissed-", "bannerLastDismissed-prayer"},
      {"bannerOnTap-", "bannerOnTap-prayer-2026"},
      {"tracker_status_write_in_flight.", "tracker_status_write_in_flight.1-1.1"},
      {"badge_", "badge_1"},
      {"badge_modal_shown_", "badge_modal_shown_1"},
      {"prayerReminderOn", "prayerReminderOn1"},
      {"minsOption", "minsOption1"},
      {"official_times.pin.", "official_times.pin.jakim"},
      {"officialTimesDecision.", "officialTimesDecision.jakim"},
      {"ramadan_moon_sighted_", "ramadan_moon_sighted_1447"},
      {"ramadan_moon_sighted_date_", "ramadan_moon_sighted_date_1447"},
      {"ramadan_moon_sighting_dismissed_", "ramadan_moon_sighting_dismissed_1447"},
      {"ramadan_moon_sighting_no_answered_", "ramadan_moon_sighting_no_answered_1447"},
      {"ramadan_moon_sighting_banner_dismissed_", "ramadan_moon_sighting_banner_dismissed_1447"},
      {"newFeature", "newFeatureStreaksSeen"},
  };
  auto it = members.find(k.name);
  return it != members.end() ? it->second : std::string(k.name) + "x";
}

// The damaged value of a key, or none where the damage has no meaning (a flag out of range).
std::optional<DefaultsValue> damaged(const PreferenceKey& k, Damage d) {
  using T = PreferenceType;
  using F = PreferenceKey::Form;
  const bool json = k.form == F::json;
  switch (d) {
    case Damage::wrongType:
      switch (k.type) {
        case T::boolean: return DefaultsValue("yes");
        case T::integer: return DefaultsValue("3");
        case T::real: return DefaultsValue(true);
        case T::text: return DefaultsValue(int64_t(42));
        case T::textList: return DefaultsValue(DefaultsValue::Array{DefaultsValue("a"), DefaultsValue(int64_t(5))});
      }
      break;
    case Damage::outOfRange:
      switch (k.type) {
        case T::boolean: return std::nullopt;
        case T::integer:
          if (k.max < std::numeric_limits<int64_t>::max()) return DefaultsValue(k.max + 1);
          if (k.min > std::numeric_limits<int64_t>::min()) return DefaultsValue(k.min - 1);
          return DefaultsValue(int64_t(-1));
        case T::real: return DefaultsValue(-1.0e9);
        case T::text:
          if (json) return DefaultsValue("{{{");
          if (k.form == F::dateTime) return DefaultsValue("not a time");
          return DefaultsValue("no-such-value");
        case T::textList: return DefaultsValue(DefaultsValue::Array{DefaultsValue(json ? "{{{" : "no-such-value")});
      }
      break;
    case Damage::empty:
      switch (k.type) {
        case T::boolean: return DefaultsValue(false);
        case T::integer: return DefaultsValue(int64_t(0));
        case T::real: return DefaultsValue(0.0);
        case T::text: return DefaultsValue("");
        case T::textList: return DefaultsValue(DefaultsValue::Array{});
      }
      break;
    case Damage::huge:
      switch (k.type) {
        case T::boolean: return std::nullopt;
        case T::integer: return DefaultsValue(std::numeric_limits<int64_t>::max());
        case T::real: return DefaultsValue(std::numeric_limits<double>::max());
        case T::text: return DefaultsValue(std::string(4096, json ? '[' : 'x'));
        case T::textList: {
          DefaultsValue::Array many(400, DefaultsValue(json ? "{}" : "x"));
          return DefaultsValue(std::move(many));
        }
      }
      break;
  }
  return std::nullopt;
}

class CorruptionTableTest : public host::testing::FreshHomeTest {
 protected:
  CorruptionTableTest() : FreshHomeTest("corruption") {}

  std::filesystem::path prefsFile(const std::filesystem::path& home) const {
    return home / "Library" / "Preferences" / "standard.json";
  }

  // The used phone, once for the whole table.
  void SetUp() override {
    FreshHomeTest::SetUp();
    baseline = dir / "baseline";
    std::filesystem::create_directories(baseline);
    setenv("ZANDREL_HOME", baseline.c_str(), 1);
    for (const std::string& step :
         {std::string("app --home '") + baseline.string() + "' --onboarded --lat 51.5074 --lon -0.1278 --at " + kTableAt,
          std::string("notifications schedule --on fajrNotifications,maghribNotifications"),
          std::string("mosques add lon-al-furqan"),
          std::string("screentime log Fajr --date 2026-03-09 --at ") + kTableAt,
          std::string("screentime log Asr --date 2026-03-09 --at ") + kTableAt}) {
      auto r = zandrel(step);
      ASSERT_EQ(r.code, 0) << step << "\n" << r.out;
    }
    stored = platform::DefaultsFile(prefsFile(baseline)).read().values;
  }

  // A copy of the used phone, for one run.
  std::filesystem::path copyOfBaseline(const std::string& name) {
    auto home = dir / name;
    std::filesystem::remove_all(home);
    std::filesystem::copy(baseline, home, std::filesystem::copy_options::recursive);
    setenv("ZANDREL_HOME", home.c_str(), 1);
    return home;
  }

  // The processes of one phone: the app's start (onboarding or the main tabs, as the store says),
  // a query, the scheduling run, a widget and the mosque list.
  void runThePhone(const std::filesystem::path& home, const std::string& what) {
    for (const std::string& command :
         {std::string("app --home '") + home.string() + "' --at " + kTableAt, std::string("today"),
          std::string("notifications schedule"), std::string("widget timeline Zandrel_Widget systemMedium --at ") + kTableAt,
          std::string("mosques saved")}) {
      auto r = zandrel(command);
      SCOPED_TRACE(what + ": " + command);
      // A place that is gone (its file, or its value damaged) is the one refusal a query gives.
      const bool noPlace = r.code == 1 && r.out.find("no place is stored yet") != std::string::npos;
      EXPECT_TRUE(r.code == 0 || noPlace) << r.out.substr(0, 4000);
      for (const char* fault : {"runtime error", "AddressSanitizer", "LeakSanitizer", "terminate called"}) {
        EXPECT_EQ(r.out.find(fault), std::string::npos) << r.out.substr(r.out.find(fault), 4000);
      }
    }
  }

  void expectNothingSetAside(const std::filesystem::path& home, const std::string& what) {
    for (const auto& e : std::filesystem::recursive_directory_iterator(home)) {
      EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << what << ": " << e.path();
    }
  }

  std::filesystem::path baseline;
  DefaultsValue::Dictionary stored;
};

TEST_F(CorruptionTableTest, EveryKeyDamagedCostsItsOwnValueOnly) {
  // The settings a user made: place, method, display, switches, language, saved mosques, statuses.
  std::set<std::string> settings;
  for (const auto& [key, value] : stored) {
    if (!key.starts_with("pref.")) continue;
    std::string k = key.substr(5);
    bool isSetting = k == "masjid_saved_list_v1" || k.starts_with("habit,");
    for (auto qa : tessarin::kQaSetupKeys) isSetting = isSetting || k == qa;
    if (isSetting) settings.insert(k);
  }
  ASSERT_GT(settings.size(), 10u);
  ASSERT_TRUE(settings.count("masjid_saved_list_v1"));

  const auto& keys = PreferenceKeys::all();
  for (Damage d : {Damage::wrongType, Damage::outOfRange, Damage::empty, Damage::huge}) {
    for (size_t half = 0; half < 2; ++half) {
      const std::string what = nameOf(d) + ", half " + std::to_string(half);
      SCOPED_TRACE(what);
      auto home = copyOfBaseline("damaged");
      std::set<std::string> damagedKeys;
      platform::DefaultsFile(prefsFile(home)).update([&](DefaultsValue::Dictionary& values) {
        for (size_t i = half; i < keys.size(); i += 2) {
          auto value = damaged(keys[i], d);
          if (!value) continue;
          const std::string key = sampleKey(keys[i]);
          values.insert_or_assign("pref." + key, *value);
          damagedKeys.insert(key);
        }
      });
      runThePhone(home, what);
      expectNothingSetAside(home, what);
      auto after = platform::DefaultsFile(prefsFile(home)).read().values;
      for (const auto& k : settings) {
        if (damagedKeys.count(k)) continue;
        if (auto from = kMovedFrom.find(k); from != kMovedFrom.end() && damagedKeys.count(from->second)) continue;
        auto was = stored.find("pref." + k);
        auto now = after.find("pref." + k);
        EXPECT_TRUE(now != after.end()) << "lost " << k;
        // What follows from the method (its angles and adjustments, the method under the automatic
        // choice) may be worked out again from a damaged neighbour; the rest stays as the user set it.
        if (now != after.end() && !kDerived.count(k)) EXPECT_EQ(now->second, was->second) << "changed " << k;
      }
    }
  }
}

TEST_F(CorruptionTableTest, EveryStoredFileMadeUnreadableCostsThatFileOnly) {
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(baseline)) {
    if (!e.is_regular_file()) continue;
    auto ext = e.path().extension().string();
    if (ext != ".json" && ext != ".sqlite" && ext != ".jsonl") continue;
    // What the user told the host (where the phone is) is refused with its name, not the app's.
    if (e.path().filename() == "simulated-position.json") continue;
    files.push_back(std::filesystem::relative(e.path(), baseline));
  }
  ASSERT_GT(files.size(), 3u);
  for (const auto& file : files) {
    SCOPED_TRACE(file.string());
    auto home = copyOfBaseline("damaged");
    {
      std::ofstream out(home / file, std::ios::trunc | std::ios::binary);
      out << "{\"not\": \"what was here\"" << std::string(64, '\xFF');
    }
    runThePhone(home, file.string());
    if (file.filename() != "standard.json") {
      // The settings are in the preference file, which nothing damaged.
      auto after = platform::DefaultsFile(prefsFile(home)).read().values;
      for (const char* k : {"pref.latitude", "pref.cityName", "pref.paramInt", "pref.masjid_saved_list_v1"}) {
        auto was = stored.find(k);
        if (was == stored.end()) continue;
        auto now = after.find(k);
        EXPECT_TRUE(now != after.end() && now->second == was->second) << "lost " << k;
      }
    }
  }
}

}  // namespace
