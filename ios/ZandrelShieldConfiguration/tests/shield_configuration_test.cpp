/*
 * Runs the extension against a controlled clock, device zone and defaults suite, and compares the
 * texts, prayer indexes and calculation parameters it produces. The fixture writes one Istanbul
 * record before each test; the tests then change the clock, the stored prayer or the record.
 * Expected moments are mostly derived from the extension's own prayer times and not written as
 * constants, so those tests check which window is chosen, not the astronomy.
 */
#include "ios/ZandrelShieldConfiguration/shield_configuration.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/intl.h"
#include "ios/ZandrelDeviceActivityMonitor/tests/extension_test_support.h"

namespace ios {
namespace {

using orvessa::OrvessaKeys;

// Istanbul, Diyanet's method 10 with the app's stored minutes; the same record as the app's.
core::Json istanbulRecord() {
  // A complete record that the strict reading accepts. The tests copy it and change or erase
  // single keys, so a refusal can be traced to that one key.
  return core::Json{{"latitude", 41.0082},      {"longitude", 28.9784},      {"earlierAsr", true},
                    {"paramNum", 10},           {"militaryTime", true},      {"highLatitudeRule", 0},
                    {"autoAngleSet", true},     {"fajrAngle", 18.0},         {"ishaAngle", 17.0},
                    {"autoAdjustmentSet", true}, {"fajrAdjustment", 0},      {"sunriseAdjustment", 0},
                    {"dhuhrAdjustment", 0},     {"asrAdjustment", 0},        {"maghribAdjustment", 0},
                    {"ishaAdjustment", 0},      {"appLanguageCode", "en"},   {"trackerData", "{}"}};
}

// Gives each test the same starting state: Istanbul's zone, a readable record and an extension
// fixed to English. No prayer is stored here; tests that need one set it.
class ShieldConfigurationTest : public test::ExtensionTest {
 protected:
  void SetUp() override {
    ExtensionTest::SetUp();
    // The extension derives the calendar day from the device's zone, so without this the chosen
    // day would depend on the machine that runs the tests.
    setDeviceZone("Europe/Istanbul");
    writeRecord(istanbulRecord().dump());
  }
  static AppLanguage english() {
    // The inputs are spelled out, so the language does not depend on the machine's locale or on
    // the record a test has written.
    AppLanguage::Inputs in;
    in.widgetData = R"({"appLanguageCode":"en"})";
    in.localizations = {"en", "ar"};
    in.currentLocale = "en_US";
    return AppLanguage::resolve(in);
  }
  // Today's times as the extension computes them.
  mirvex::ext::PrayerTimes today() {
    auto r = ShieldConfigurationExtension::decodeShieldHostData(istanbulRecord().dump());
    // The date is fixed and does not follow the clock; tests set the clock relative to these times
    // with atSeconds.
    auto t = ShieldConfigurationExtension::shieldPrayerTimes(*r, 2025, 3, 7);
    EXPECT_TRUE(t);
    return *t;
  }
  // The clock counts microseconds, so this undoes the division by 1e6 in the extension's
  // secondsOf.
  void atSeconds(double s) { clock.us = int64_t(s * 1e6); }
  ShieldConfigurationExtension extension{english()};
};

TEST_F(ShieldConfigurationTest, RemainingTimeKeys) {
  // The cases sit on the edges of the rule: 59.9 minutes round down to 59, half a minute and a
  // negative span give no text, 60.5 seconds make one minute, and 60, 61, 120 and 121 minutes
  // separate the singular, plural and whole-hour forms.
  const std::pair<double, const char*> cases[] = {
      {45 * 60, "There's 45 mins left!"},          {120 * 60, "There's 2 hours left!"},
      {125 * 60, "There's 2 hours 5 mins left!"}, {59.9 * 60, "There's 59 mins left!"},
      {0.5 * 60, ""},                              {60 * 60, "There's 1 hour left!"},
      {-30, ""},                                   {61 * 60, "There's 1 hour 1 min left!"},
      {60.5, "There's 1 min left!"},               {121 * 60, "There's 2 hours 1 min left!"},
  };
  for (const auto& [seconds, text] : cases) {
    EXPECT_EQ(ShieldConfigurationExtension::remainingTimeText(seconds, english()), text) << seconds;
  }
  // Arabic counts in its own digits, as the locale's number format writes them.
  AppLanguage::Inputs in;
  in.widgetData = R"({"appLanguageCode":"ar"})";
  in.localizations = {"en", "ar"};
  in.currentLocale = "ar_EG";
  const auto arabic = AppLanguage::resolve(in);
  // The expected digits come from the locale's number formatter, while the extension assembles
  // them byte by byte, so the comparison ties the two ways together.
  const auto digits = [&](int64_t n) {
    return platform::NumberFormat::pattern("0", arabic.formattingLocale, platform::Digits::arabicIndic).format(n);
  };
  // 190 minutes are 3 hours and 10 minutes. Both numbers have to appear in Arabic digits, and the
  // Latin '3' must be absent.
  const auto text = ShieldConfigurationExtension::remainingTimeText(190 * 60, arabic);
  EXPECT_NE(text.find(digits(3)), std::string::npos) << text;
  EXPECT_NE(text.find(digits(10)), std::string::npos) << text;
  EXPECT_EQ(text.find('3'), std::string::npos) << text;
  // Arabic's own plural forms: one and two without the number, three to ten the plural.
  const std::pair<double, std::string> forms[] = {
      {60 * 60, "تبقّت ساعة واحدة!"},
      {120 * 60, "تبقّت ساعتان!"},
      {180 * 60, "تبقّى " + digits(3) + " ساعات!"},
      {11 * 60, "تبقّى " + digits(11) + " دقيقة!"},
      {125 * 60, "تبقّى ساعتان و" + digits(5) + " دقائق!"},
  };
  for (const auto& [seconds, expected] : forms) {
    EXPECT_EQ(ShieldConfigurationExtension::remainingTimeText(seconds, arabic), expected) << seconds;
  }
}

TEST_F(ShieldConfigurationTest, AStoredPrayerNamesTheShield) {
  const auto t = today();
  // Dhuhr's window ends at Asr, so 45 minutes before Asr leave exactly the 45 minutes expected in
  // the subtitle.
  atSeconds(t.asr() - 45 * 60);
  appSuite().set(std::string(OrvessaKeys::currentPrayerKey), platform::DefaultsValue("Dhuhr"));
  auto c = extension.buildShieldConfiguration(extension.shieldPrayerIndex(), false);
  EXPECT_EQ(c.title, "Time to Pray Dhuhr");
  EXPECT_EQ(c.subtitle,
            "There's 45 mins left!\n\nThis app is blocked until you've logged your prayer.\n\nRemember, Allah SWT is in "
            "control of all your affairs!");
  EXPECT_EQ(c.primaryButtonLabel, "I'll Pray Now");
  EXPECT_EQ(c.secondaryButtonLabel, "Bypass for 15 min");
  // The fourth value is the alpha, which the extension leaves at its default of 1 for these
  // colours.
  EXPECT_EQ(c.backgroundColor, (ShieldColor{0, 40, 90, 1}));
  EXPECT_EQ(c.primaryButtonBackgroundColor, (ShieldColor{255, 143, 110, 1}));
  EXPECT_EQ(c.primaryButtonLabelColor, (ShieldColor{6, 36, 71, 1}));
  EXPECT_EQ(c.subtitleColor.alpha, 0.7);
  EXPECT_EQ(c.secondaryButtonLabelColor.alpha, 0.6);
  EXPECT_EQ(c.iconImage, "screentime_image");
  // The website shield, in a category or not.
  EXPECT_NE(extension.configurationShieldingWebDomainInCategory("games").subtitle.find("This website is blocked"),
            std::string::npos);
  EXPECT_NE(extension.configurationShieldingApplicationInCategory("games").subtitle.find("This app is blocked"),
            std::string::npos);
}

TEST_F(ShieldConfigurationTest, WithoutAStoredPrayerTheRecordDecides) {
  const auto t = today();
  // A null stored name stands for a removed key. The moment is given in seconds, and
  // emptyRemaining says whether the subtitle should start without a time.
  struct Case {
    const char* stored;
    double at;
    const char* title;
    bool emptyRemaining;
  };
  // "Prayer" and the lower-case "fajr" are stored but are not among the accepted names, so the
  // record decides as if nothing were stored. In the second case the title is Dhuhr although the
  // stored text resembles Fajr.
  const Case cases[] = {
      {"Prayer", t.sunrise() + 60, "Time to Pray Fajr", true},  // Fajr after sunrise: no time left
      {"fajr", t.dhuhr() + 60, "Time to Pray Dhuhr", false},
      {nullptr, t.fajr() - 3 * 3600, "Time to Pray Isha", false},
  };
  for (const auto& c : cases) {
    if (c.stored) {
      appSuite().set(std::string(OrvessaKeys::currentPrayerKey), platform::DefaultsValue(c.stored));
    } else {
      // The suite keeps what the previous case stored, so the key has to be removed and not just
      // left unset.
      appSuite().remove(std::string(OrvessaKeys::currentPrayerKey));
    }
    atSeconds(c.at);
    auto conf = extension.configurationShieldingApplication();
    EXPECT_EQ(conf.title, c.title);
    // rfind from position 0 tests for a prefix: a subtitle that begins with the blank line has no
    // remaining time in front of it.
    EXPECT_EQ(conf.subtitle.rfind("\n\n", 0) == 0, c.emptyRemaining) << conf.subtitle;
  }
  // Isha at 02:00 runs to today's Fajr, at 22:00 to tomorrow's.
  atSeconds(t.fajr() - 3 * 3600);
  EXPECT_EQ(extension.shieldRemainingTimeText(4, english()), "There's 3 hours left!");
  // A minute after Isha today's Fajr has passed, so the window has to end at the Fajr of 8 March.
  atSeconds(t.isha() + 60);
  auto tomorrow = ShieldConfigurationExtension::shieldPrayerTimes(
      *ShieldConfigurationExtension::decodeShieldHostData(istanbulRecord().dump()), 2025, 3, 8);
  EXPECT_EQ(extension.shieldRemainingTimeText(4, english()),
            ShieldConfigurationExtension::remainingTimeText(tomorrow->fajr() - (t.isha() + 60), english()));
}

// Uelen, 4 June 2027 at 23:57:30 (UTC+12 at 169.8° W), after the 5th's Fajr begun before
// midnight: without a stored prayer the shield names that Fajr, with the time left to the 5th's
// sunrise.
TEST_F(ShieldConfigurationTest, AfterTheNextDaysFajrBegunBeforeMidnightTheShieldNamesIt) {
  // Replaces the fixture's zone. At 169.8° W the sun runs 169.8 / 15 = 11.32 hours behind UTC,
  // which puts the middle of the night near 23:19 on a UTC+12 clock; a Fajr after it can therefore
  // still fall before 00:00.
  setDeviceZone("Asia/Anadyr");
  auto record = istanbulRecord();
  record["latitude"] = 66.16;
  record["longitude"] = -169.8;
  record["paramNum"] = 5;
  // Index 2 selects the twilight-angle rule for the high latitude.
  record["highLatitudeRule"] = 2;
  writeRecord(record.dump());
  appSuite().remove(std::string(OrvessaKeys::currentPrayerKey));
  const auto r = ShieldConfigurationExtension::decodeShieldHostData(record.dump());
  ASSERT_TRUE(r);
  const auto fifth = ShieldConfigurationExtension::shieldPrayerTimes(*r, 2027, 6, 5);
  ASSERT_TRUE(fifth);
  const double now = double(core::DateTime::parse("2027-06-04T11:57:30Z").microsecondsSinceEpoch()) / 1e6;
  // Checks the premise: the 5th's Fajr has begun while the local date is still the 4th. If the
  // calculation moved it past this moment, the expectations below would describe another
  // situation, so the test stops here.
  ASSERT_LE(fifth->fajr(), now);
  atSeconds(now);
  EXPECT_EQ(extension.shieldPrayerIndex(), 0);
  EXPECT_EQ(extension.configurationShieldingApplication().title, "Time to Pray Fajr");
  // The window has to end at the sunrise of the 5th. The sunrise of the 4th is long past at this
  // moment and would give an empty text.
  EXPECT_EQ(extension.shieldRemainingTimeText(0, english()),
            ShieldConfigurationExtension::remainingTimeText(fifth->sunrise() - now, english()));
}

TEST_F(ShieldConfigurationTest, TheStrictRecord) {
  auto r = istanbulRecord();
  // The Isha angle may be null or absent; the strict reading accepts both.
  r["ishaAngle"] = nullptr;
  EXPECT_TRUE(ShieldConfigurationExtension::decodeShieldHostData(r.dump()));
  r.erase("ishaAngle");
  EXPECT_TRUE(ShieldConfigurationExtension::decodeShieldHostData(r.dump()));
  // Erased from the record that already lacks the Isha angle; since that one was accepted, the
  // refusal is due to this key.
  r.erase("militaryTime");
  EXPECT_FALSE(ShieldConfigurationExtension::decodeShieldHostData(r.dump()));
  auto s = istanbulRecord();
  // A number written as a string is not converted, and the whole record is refused.
  s["paramNum"] = "10";
  EXPECT_FALSE(ShieldConfigurationExtension::decodeShieldHostData(s.dump()));
  EXPECT_FALSE(ShieldConfigurationExtension::decodeShieldHostData("not json"));
  // An "ishaAngle" that is there but no number refuses the record; the widgets' reading of the
  // same record takes 17.
  auto t = istanbulRecord();
  t["ishaAngle"] = "16";
  EXPECT_FALSE(ShieldConfigurationExtension::decodeShieldHostData(t.dump()));
  t["ishaAngle"] = true;
  EXPECT_FALSE(ShieldConfigurationExtension::decodeShieldHostData(t.dump()));
  // Called without a reading mode, fromJson is lenient and replaces the unusable value instead of
  // refusing the record.
  EXPECT_EQ(HostData::fromJson(t).ishaAngle, 17);

  // An unreadable record gives the generic shield.
  writeRecord(r.dump());
  // No prayer is stored and the record is refused, so the index is the generic one and the
  // remaining time is empty, which leaves the subtitle starting with the blank line.
  auto c = extension.configurationShieldingApplication();
  EXPECT_EQ(c.title, "Time to Pray Prayer");
  EXPECT_EQ(c.subtitle.rfind("\n\nThis app is blocked", 0), 0u);
}

TEST_F(ShieldConfigurationTest, ParameterRules) {
  // The decoded record is changed directly from here on, so the parameter rules are tested apart
  // from the JSON reading. The changes add up from one block to the next.
  auto r = *ShieldConfigurationExtension::decodeShieldHostData(istanbulRecord().dump());
  r.paramNum = 4;
  r.asrAdjustment = 7;
  // The automatic minutes are still on, so the recorded 7 is ignored and the fixed -2 stands.
  EXPECT_EQ(ShieldConfigurationExtension::shieldCalculationParameters(r).adjustments.asr, -2);
  r.autoAdjustmentSet = false;
  // With the flag off the recorded 7 counts, less what the preset already holds for Asr.
  EXPECT_EQ(ShieldConfigurationExtension::shieldCalculationParameters(r).adjustments.asr,
            7 - ShieldConfigurationExtension::shieldPresetParameters(4).adjustments.asr);

  // From 11 on the record's angles apply, whatever "autoAngleSet".
  r.paramNum = 12;
  // Below 11 this flag would keep the preset's angles; it is set here to show that it has no
  // effect for method 12.
  r.autoAngleSet = true;
  r.fajrAngle = 15;
  r.ishaAngle = 14;
  auto p = ShieldConfigurationExtension::shieldCalculationParameters(r);
  EXPECT_EQ(p.fajrAngle, 15);
  EXPECT_EQ(p.ishaAngle, 14);
  // Below 11, the interval methods keep their own Isha.
  r.paramNum = 3;
  // The record still holds 15 and 14. With the flag off the Fajr angle is taken from it, but Isha
  // has to remain the preset's.
  r.autoAngleSet = false;
  p = ShieldConfigurationExtension::shieldCalculationParameters(r);
  EXPECT_EQ(p.fajrAngle, 15);
  EXPECT_EQ(p.ishaAngle, ShieldConfigurationExtension::shieldPresetParameters(3).ishaAngle);
  EXPECT_EQ(ShieldConfigurationExtension::shieldPresetParameters(23).ishaAngle, 16);
  // Numbers without a preset of their own are covered too: 13 gives the same parameters as 0, and
  // -1 gives the method "other".
  EXPECT_EQ(ShieldConfigurationExtension::shieldPresetParameters(13), ShieldConfigurationExtension::shieldPresetParameters(0));
  EXPECT_EQ(ShieldConfigurationExtension::shieldPresetParameters(-1).method, mirvex::ext::CalculationMethod::other);
}

TEST_F(ShieldConfigurationTest, TheSummerRuleFrom45To60Degrees) {
  auto r = *ShieldConfigurationExtension::decodeShieldHostData(istanbulRecord().dump());
  r.paramNum = 23;
  r.longitude = 30;
  r.ishaAngle = 16;
  // Set before the copy below, so that both records use the recorded minutes and differ in the
  // summer rule alone.
  r.autoAdjustmentSet = false;
  // Method 23 is Turkey's preset with Isha at 16 degrees and the summer rule; 10 with the same
  // angles and minutes is the same day without the rule.
  auto plain = r;
  plain.paramNum = 10;
  // Method 10 lies below 11, so it takes the record's angles only with this flag off. Method 23
  // takes them in either case, which gives both 18 and 16 degrees.
  plain.autoAngleSet = false;
  // Adds Fajr and Isha into one number per record for the longest days of the year, at a latitude
  // set on both records.
  auto sums = [&](double latitude) {
    r.latitude = plain.latitude = latitude;
    auto t = ShieldConfigurationExtension::shieldPrayerTimes(r, 2025, 6, 21);
    auto u = ShieldConfigurationExtension::shieldPrayerTimes(plain, 2025, 6, 21);
    return std::pair{t->fajr() + t->isha(), u->fajr() + u->isha()};
  };
  auto [ruled449, plain449] = sums(44.9);
  EXPECT_EQ(ruled449, plain449);
  // Both bounds belong to the range: 45.0 and 60.0 must change the day, while 44.9 above must
  // leave it equal.
  for (double lat : {45.0, 60.0}) {
    auto [ruled, unruled] = sums(lat);
    EXPECT_NE(ruled, unruled) << lat;
  }
}

TEST_F(ShieldConfigurationTest, OfficialEntriesOfAnotherMethodAreIgnored) {
  auto r = *ShieldConfigurationExtension::decodeShieldHostData(istanbulRecord().dump());
  // Calculated before the timetable is placed and from a record without an official entry, as the
  // counterpart to the official times of the same day.
  const auto calculated = ShieldConfigurationExtension::shieldPrayerTimes(r, 2026, 3, 7);
  // The returned hash goes into the entry's "artifacts", which is how the record refers to the
  // placed timetable.
  const auto hash = placeTimetable(test::istanbulTimetable());
  const core::Json adjustments{{"fajr", 0}, {"sunrise", 0}, {"dhuhr", 0}, {"asr", 0}, {"maghrib", 0}, {"isha", 0}};
  auto j = istanbulRecord();
  j["officialTimetable"] = core::Json{{"provider", "diyanet"}, {"revision", 4},         {"artifacts", {hash}},
                                      {"paramNum", 10},        {"locality", nullptr}, {"adjustments", adjustments}};
  // Decodes the record afresh on each call, so that the changes made to the JSON between the calls
  // take effect.
  auto timesOf = [&] {
    r = *ShieldConfigurationExtension::decodeShieldHostData(j.dump());
    return ShieldConfigurationExtension::shieldPrayerTimes(r, 2026, 3, 7);
  };
  ASSERT_TRUE(calculated);
  EXPECT_EQ(calculated->source(), mirvex::PrayerTimesSource::calculated);
  EXPECT_EQ(timesOf()->source(), mirvex::PrayerTimesSource::official);
  // The entry now names method 13 while the record still uses 10. The timetable is still in place,
  // so the mismatch alone sends the times back to the calculation.
  j["officialTimetable"]["paramNum"] = 13;
  EXPECT_EQ(timesOf()->source(), mirvex::PrayerTimesSource::calculated);
  // A jakim entry counts only for method 22.
  j["officialTimetable"] = core::Json{{"zone", nullptr}, {"adjustments", adjustments}};
  EXPECT_EQ(timesOf()->source(), mirvex::PrayerTimesSource::calculated);
}

TEST_F(ShieldConfigurationTest, TheAppLanguage) {
  auto j = istanbulRecord();
  j["appLanguageCode"] = "ar";
  writeRecord(j.dump());
  // Stored so that the title is known without setting the clock to a particular prayer.
  appSuite().set(std::string(OrvessaKeys::currentPrayerKey), platform::DefaultsValue("Asr"));
  ShieldConfigurationExtension system;  // the language of the record
  auto c = system.configurationShieldingWebDomain();
  EXPECT_EQ(c.title, "حان وقت صلاة العصر");
  EXPECT_EQ(c.primaryButtonLabel, "سأصلي الآن");
  EXPECT_EQ(c.layoutDirection, LayoutDirection::rightToLeft);
  // Compared as JSON because toJson leaves out the icon's tint when there is an image, so the two
  // objects need not agree in that field.
  EXPECT_EQ(ShieldConfiguration::fromJson(c.toJson())->toJson(), c.toJson());
  // Every language has every key.
  const auto& bundle = ShieldConfigurationExtension::bundle();
  for (const auto& lang : {"ar", "de", "en", "es", "fr", "it", "nl", "tr"}) {
    // The bound includes the generic index, whose title the fallback shield needs as well.
    for (int i = 0; i <= ShieldPrayer::kGeneric; ++i) EXPECT_TRUE(bundle.string(ShieldPrayer::titleKey(i), lang)) << lang;
    for (const char* key : {"There's %lld mins left!", "There's %lld hours left!", "There's %lld hours %lld mins left!",
                            "This app is blocked until you've logged your prayer.",
                            "This website is blocked until you've logged your prayer.",
                            "Remember, Allah SWT is in control of all your affairs!", "I'll Pray Now",
                            "Bypass for 15 min"}) {
      EXPECT_TRUE(bundle.string(key, lang)) << lang << " " << key;
    }
  }
}

}  // namespace
}  // namespace ios
