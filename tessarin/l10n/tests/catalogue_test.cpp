// The catalogue's forms (insertion, formatted counts, plural and select choices), the language
// classes, the Arabic-digit variant and the delegates, on the generated catalogue itself.

#include <gtest/gtest.h>

#include <set>
#include <typeinfo>

#include "core/errors.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/l10n/arabic_digits.h"
#include "tessarin/l10n/generated/app_localizations_languages.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "ui/controls/app.h"
#include "ui/foundation/locale.h"
#include "ui/testing/widget_tester.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/localizations.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using l10n::Arg;
using l10n::Language;

// The first-strong isolate and its closing mark. They are invisible, so expectations name them to
// show where a catalogue text puts them. Both are plain pointers: an expression has to begin with
// a std::string before they can be added to it.
const char* const kFsi = "\u2068";
const char* const kPdi = "\u2069";

// Every test starts and ends with western digits, as the app does.
class Catalogue : public ::testing::Test {
 protected:
  // The setting is static and shared by the whole process, so a value left by one test would
  // change the digits another test sees.
  void SetUp() override { ArabicDigitSetting::apply(ArabicDigits::western); }
  // GoogleTest runs this even after a failed ASSERT has left the test body early, so the reset
  // does not depend on the test reaching its end.
  void TearDown() override { ArabicDigitSetting::apply(ArabicDigits::western); }
};

// For "ar" this gives the plain Arabic class, never the digit variant; tests of the variant create
// ArabicDigitLocalizations themselves. An unsupported code throws.
std::shared_ptr<AppLocalizations> in(std::string_view code) { return lookupAppLocalizations(code); }

// A compiled plural message whose forms name themselves.
std::string allForms(std::initializer_list<const char*> forms) {
  // Builds 02, "0p", then 03 name 04 text for each form, and a closing 05. The literal is split
  // after \x02 because a hex escape takes as many hex digits as follow, so "\x020p" would swallow
  // the 0.
  std::string m =
      "\x02"
      "0p";
  // Name and text are the same word, so the formatted result tells directly which form was chosen.
  for (const char* f : forms) m += std::string("\x03") + f + "\x04" + f;
  return m + "\x05";
}

std::string plural(std::string_view message, Language language, int64_t n) {
  // The span only borrows this local, which lives until the call has returned; the result is a
  // string of its own.
  Arg a(n);
  return l10n::formatMessage(message, language, std::span<const Arg>(&a, 1));
}

TEST_F(Catalogue, ArabicPluralCategoriesWithTheExactFormsFirst) {
  auto six = allForms({"zero", "one", "two", "few", "many", "other"});
  // Beyond 0, 1 and 2 themselves, Arabic goes by the last two digits: 3 to 10 is few, 11 to 99
  // many, anything else other. So 103 (03) gives few and 111 (11) many, while 101 and 102 give
  // other and not one or two.
  std::pair<int64_t, const char*> cases[] = {{0, "zero"},    {1, "one"},     {2, "two"},   {3, "few"},
                                             {10, "few"},    {11, "many"},   {99, "many"}, {100, "other"},
                                             {101, "other"}, {102, "other"}, {103, "few"}, {111, "many"},
                                             {1000, "other"}};
  // EXPECT lets the loop go on after a mismatch, and the streamed number says which case failed.
  for (auto [n, form] : cases) EXPECT_EQ(plural(six, Language::ar, n), form) << n;
  // Without a zero form 0 takes other; without two, two takes few.
  EXPECT_EQ(plural(allForms({"one", "few", "many", "other"}), Language::ar, 0), "other");
  EXPECT_EQ(plural(allForms({"one", "few", "other"}), Language::ar, 2), "few");
}

TEST_F(Catalogue, PluralFallbacksOfTheOtherLanguages) {
  auto oneOther = allForms({"one", "other"});
  EXPECT_EQ(plural(oneOther, Language::fr, 0), "one");  // French counts 0 as one
  // A zero form in the message wins over the language's own category for 0, which the line above
  // shows to be one.
  EXPECT_EQ(plural(allForms({"zero", "one", "other"}), Language::fr, 0), "zero");
  for (Language l : {Language::fr, Language::es, Language::it})
    EXPECT_EQ(plural(oneOther, l, 2000000), "other");
  // The form one is absent here, so 1 has to end in other, the form that closes every fallback.
  EXPECT_EQ(plural(allForms({"other"}), Language::tr, 1), "other");
  // German counts 0 as other, so the zero form can only be reached by matching the exact number.
  // Without it, as in the next check, 0 gives other.
  EXPECT_EQ(plural(allForms({"zero", "one", "other"}), Language::de, 0), "zero");
  EXPECT_EQ(plural(oneOther, Language::de, 0), "other");
}

TEST_F(Catalogue, FormsOfRealEntries) {
  auto ar = in("ar"), en = in("en"), de = in("de"), fr = in("fr"), tr = in("tr");
  // The count comes first in the member's arguments, but a language may place it anywhere: English
  // begins with it, German ends with it.
  EXPECT_EQ(en->prayerCountdownMinutes(1, "Asr"), "1 min until Asr");
  EXPECT_EQ(de->prayerCountdownMinutes(1, "Asr"), "Asr in 1 Min.");
  EXPECT_EQ(ar->prayerCountdownMinutes(1, "العصر"), "العصر بعد دقيقة");
  // The Arabic forms for 1 and 2 express the number in the noun itself and show no digit. From 3
  // on the digit appears, with one noun form for 3 (few) and another for 11 (many).
  EXPECT_EQ(ar->prayerCountdownMinutes(2, "العصر"), "العصر بعد دقيقتين");
  EXPECT_EQ(ar->prayerCountdownMinutes(3, "العصر"), "العصر بعد 3 دقائق");
  EXPECT_EQ(ar->prayerCountdownMinutes(11, "العصر"), "العصر بعد 11 دقيقة");
  // Two counts in one text, each with its own place in the sentence.
  EXPECT_EQ(fr->prayerCountdownHoursMinutes(2, 5, "Asr"), "Asr dans 2 h 5 min");
  EXPECT_EQ(tr->qiblaLocationUpdatedHours(1), "Son güncelleme: 1 saat önce");
  EXPECT_EQ(fr->qiblaLocationUpdatedHours(0), "Dernière mise à jour il y a 1 heure");
  // The Arabic entry has a zero wording of its own, "less than an hour ago", so no figure is
  // shown.
  EXPECT_EQ(ar->qiblaLocationUpdatedHours(0), "آخر تحديث قبل أقل من ساعة");
  // A sentence without a number: German puts 0 in other, so this wording comes from an explicit
  // zero form.
  EXPECT_EQ(de->onboardingMosquesFound(0), "Keine Moscheen gefunden");
  // English has the plural wording alone here, so 1 reads "1 minutes".
  EXPECT_EQ(en->fajrSmartAlarmTomorrowBody("Fajr", 1, "x").substr(0, 20), "Fajr is in 1 minutes");
  // Arabic without a zero form: 0 takes other.
  EXPECT_EQ(ar->onboardingHijriAgeFactYearsAgo(0, "0"), "تجاوزت هذه السن قبل 0 سنة هجرية.");
  // With 1 and 1 English leaves the number out, while the Arabic entry shows it even then, wrapped
  // in isolates so that it keeps its place in right-to-left text.
  EXPECT_EQ(en->masjidJumuahName(1, 1), "Jumuah");
  EXPECT_EQ(tr->masjidJumuahName(2, 2), "Cuma 2");
  EXPECT_EQ(ar->masjidJumuahName(1, 1), std::string("الجمعة ") + kFsi + "1" + kPdi);
  // French puts 0 in the one category.
  EXPECT_EQ(in("fr")->orvessaSelectedAppsCount(0), "0 appli sélectionnée");
}

TEST_F(Catalogue, CountsFollowEachLanguagesDecimalPattern) {
  // The same count, 1234, grouped by each language: a comma in English, a point in German,
  // Spanish, Italian, Dutch and Turkish, and a narrow no-break space (U+202F) in French, written
  // as an escape because it looks like an ordinary space. Spanish is expected to group four digits
  // too; a formatter that starts grouping at five would give 1234 and fail.
  std::pair<const char*, const char*> cases[] = {
      {"en", "LAST UPDATED 1,234 HOURS AGO"},
      {"de", "ZULETZT AKTUALISIERT VOR 1.234 STUNDEN"},
      {"es", "ÚLTIMA ACTUALIZACIÓN: HACE 1.234 HORAS"},
      {"it", "ULTIMO AGGIORNAMENTO: 1.234 ORE FA"},
      {"nl", "LAATST BIJGEWERKT 1.234 UUR GELEDEN"},
      {"tr", "Son güncelleme: 1.234 saat önce"},
      {"fr", "Dernière mise à jour il y a 1\u202F234 heures"},
  };
  for (auto [code, text] : cases) EXPECT_EQ(in(code)->qiblaLocationUpdatedHours(1234), text) << code;
  // Created before the setting changes and used on both sides of the change, which shows that the
  // digits are chosen when a text is read and not when the object is made.
  auto ar = std::make_shared<ArabicDigitLocalizations>();
  // With western digits the Arabic count is grouped with a comma. Under Arabic-Indic digits the
  // separator changes as well, to U+066C.
  EXPECT_EQ(ar->qiblaLocationUpdatedHours(1234),
            std::string("آخر تحديث قبل ") + kFsi + "1,234" + kPdi + " ساعة");
  ArabicDigitSetting::apply(ArabicDigits::arabicIndic);
  // Not an overridden key: the Arabic-Indic digits come from the number symbols of the setting.
  EXPECT_EQ(ar->qiblaLocationUpdatedHours(1234),
            std::string("آخر تحديث قبل ") + kFsi + "\u0661\u066C\u0662\u0663\u0664" + kPdi + " ساعة");
  // A plain integer stays western in every setting and is never grouped.
  EXPECT_EQ(ar->prayerCountdownMinutes(1234, "العصر"), "العصر بعد 1234 دقيقة");
  // The counterpart to the grouped counts above: the key decides whether a number is formatted, so
  // the same 1234 appears here without a comma.
  EXPECT_EQ(in("en")->prayerCountdownMinutes(1234, "Asr"), "1234 mins until Asr");
}

TEST_F(Catalogue, SelectTakesTheExactCaseThenTheNameAfterTheLastDotThenOther) {
  auto en = in("en"), fr = in("fr"), de = in("de");
  EXPECT_EQ(en->calendarPickerDateHint("day"), "dd");
  EXPECT_EQ(fr->calendarPickerDateHint("day"), "jj");
  // No case is called "DateField.month", so the part after the last dot, "month", is tried and
  // matches. This lets a caller pass an enumeration value in its qualified spelling.
  EXPECT_EQ(en->calendarPickerDateHint("DateField.month"), "mm");
  EXPECT_EQ(en->calendarPickerDateHint("year"), "yyyy");
  // Matches no case and has no dot, so it takes other, which in this entry is the year hint.
  EXPECT_EQ(de->calendarPickerDateHint("anything"), "jjjj");
  // Holds a colon, digits and spaces to show that an inserted answer is not reformatted.
  const char* answer = "Fajr iqama was at 5:30 AM";
  // The weekday is passed but not shown; only the wording for other, checked further down, uses
  // it.
  EXPECT_EQ(en->masjidReportReceiptLine("today", answer, "Tuesday"),
            "You said Fajr iqama was at 5:30 AM today");
  EXPECT_EQ(en->masjidReportReceiptLine("yesterday", answer, "Tuesday"),
            "You said Fajr iqama was at 5:30 AM yesterday");
  // The qualified spelling gives the same sentence as "yesterday" alone, again through the part
  // after the dot.
  EXPECT_EQ(en->masjidReportReceiptLine("ReceiptDay.yesterday", answer, "Tuesday"),
            "You said Fajr iqama was at 5:30 AM yesterday");
  EXPECT_EQ(en->masjidReportReceiptLine("other", answer, "Tuesday"),
            "You said Fajr iqama was at 5:30 AM on Tuesday");
  // Only the lower-case second argument shows in the sentence. The "<em>" marks remain in the
  // text, in the form that emphasisSpans later splits into styled spans.
  EXPECT_EQ(en->fastingMissedMessage("Travel", "travel"),
            "You <em>missed a fast</em> today due to <em>travel</em>.");
  EXPECT_EQ(en->fastingMissedMessage("Jihad", "jihad"),
            "You <em>missed a fast</em> today due to <em>jihad</em>.");
}

TEST_F(Catalogue, ArgumentsAreInsertedUnchanged) {
  auto en = in("en"), tr = in("tr");
  // The same characters that messageSpans uses for its placeholders, U+E000 for 0 and U+E001 for
  // 1.
  std::string m0 = l10n::marker(0), m1 = l10n::marker(1);
  EXPECT_EQ(m0, "\uE000");
  // Marks inside an argument are neither escaped nor removed, so a caller can emphasise an
  // inserted name.
  EXPECT_EQ(en->onboardingCurrentlyPrayerInCity(m0, "<em>Cairo</em>"),
            "It's currently \uE000 in <em>Cairo</em>");
  // Turkish puts the second argument before the first. Code that finds the markers again must
  // therefore go by their number and not by their order in the text.
  EXPECT_EQ(tr->onboardingCurrentlyPrayerInCity(m0, m1), "Şu an \uE001 için \uE000 vakti");
  EXPECT_EQ(en->welcomeToNewCountry("United Kingdom"), "Welcome to United Kingdom");
  // An argument that no language shows, and a negative integer.
  EXPECT_EQ(en->onboardingPhoneHoursPlus("7"), "6+ hours");
  // The sign is kept, and a negative count uses the plural wording.
  EXPECT_EQ(en->previewReminderBody(-3, "Asr"), "There is -3 mins left until Asr.");
}

TEST_F(Catalogue, KeysAreFoundByNameAndHaveTheirOwnTexts) {
  auto de = in("de"), it = in("it"), en = in("en");
  EXPECT_EQ(de->fajr(), "Fajr");
  EXPECT_EQ(it->calendarPickerSelectDate(), "Seleziona la data");
  EXPECT_EQ(en->calendarPickerSelectDate(), "Select Date");
  auto key = l10n::keyIndex("fajr");
  // A fatal check, because the following lines dereference the optional.
  ASSERT_TRUE(key);
  // Tells a text of the language's own from the English fallback, which the text returned for a
  // key cannot show by itself.
  EXPECT_TRUE(l10n::hasText(Language::de, *key));
  EXPECT_TRUE(l10n::hasText(Language::en, *key));
  EXPECT_EQ(l10n::keyName(*key), "fajr");
  // A key that is a word of the language has a trailing underscore.
  EXPECT_EQ(en->auto_(), in("en")->message(*l10n::keyIndex("auto")));
}

TEST_F(Catalogue, TheWorkedExamplesComeOutExactly) {
  auto de = in("de"), tr = in("tr"), fr = in("fr");
  // The month name comes from the same catalogue and goes in as a text. Day and year are strings
  // too, so 2026 is not grouped into 2.026.
  EXPECT_EQ(de->calendarGregorianDate("15", de->calendarGregorianMarch(), "2026"), "15. März 2026");
  // Three calls nest here: two region names are joined to "Avrupa, Afrika", and that result is the
  // single argument of the outer sentence.
  EXPECT_EQ(tr->calendarVisibleFrom(tr->calendarListJoin(tr->calendarRegionEurope(), tr->calendarRegionAfrica())),
            "Avrupa, Afrika bölgelerinin bazı kesimlerinden görülebilir");
  EXPECT_EQ(tr->calendarDayNumber("2"), "2. gün");
  // A plain integer in French: 1000 appears without the narrow space that the formatted count 1234
  // gets.
  EXPECT_EQ(fr->calendarDaysAway(1000), "Dans 1000 jours");
}

TEST_F(Catalogue, HijriAgeFactsNameTheirPeopleAndHoldTheAgeInArabic) {
  auto en = in("en"), ar = in("ar"), fr = in("fr"), tr = in("tr");
  EXPECT_EQ(en->onboardingHijriAgeFactAge40(), "At 40, the Prophet ﷺ received the first revelation.");
  // Only the honorific is looked for in each language, so the rest of the sentence may be reworded
  // without touching this test.
  EXPECT_NE(en->onboardingHijriAgeFactAge26().find("(RA)"), std::string::npos);
  EXPECT_NE(fr->onboardingHijriAgeFactAge26().find("(qu’Allah l’agrée)"), std::string::npos);
  EXPECT_NE(tr->onboardingHijriAgeFactAge26().find("Hz. Ömer (r.a.)"), std::string::npos);
  // Read from the plain Arabic class, so the age is in western digits and can be searched for as
  // "40".
  EXPECT_NE(ar->onboardingHijriAgeFactAge40().find("40"), std::string::npos);
  // The two facts without an override write their numbers in words.
  EXPECT_EQ(ar->onboardingHijriAgeFactAge74().find_first_of("0123456789"), std::string::npos);
  EXPECT_EQ(ar->onboardingHijriAgeFactOver70().find_first_of("0123456789"), std::string::npos);
}

TEST_F(Catalogue, LinksAreTheBuildSettings) {
  EXPECT_NE(in("de")->shareModalMessage().find("https://zandrel.app/share"), std::string::npos);
  // The text must contain the address itself; a "{@" left over would mean that a setting was not
  // filled in.
  EXPECT_EQ(in("de")->shareModalMessage().find("{@"), std::string::npos);
}

TEST_F(Catalogue, EveryKeyBuildsInEveryLanguage) {
  // One set of arguments serves every key, alternating numbers and texts. Keys with fewer
  // arguments receive more than they use, and a key that expects a text, such as
  // welcomeToNewCountry, receives a number; all must still build.
  std::vector<Arg> args = {Arg(int64_t(3)), Arg("x"), Arg(int64_t(2)), Arg("y")};
  for (const char* code : {"ar", "de", "en", "es", "fr", "it", "nl", "tr"}) {
    auto c = in(code);
    for (uint16_t k = 0; k < l10n::keyCount(); ++k) {
      std::string t = c->message(k, args);
      EXPECT_FALSE(t.empty()) << code << " " << l10n::keyName(k);
      // The compiled form uses control bytes such as 02 to 05 for its structure, as in allForms,
      // so one in the result means a part was not resolved. UTF-8 bytes of other scripts cannot
      // trigger this: as char they are either negative or above 127.
      for (char ch : t) EXPECT_FALSE(ch >= '\x01' && ch <= '\x05') << code << " " << l10n::keyName(k);
    }
  }
}

TEST_F(Catalogue, TheArabicVariantRewritesItsKeysWithTheSettingOfTheMoment) {
  // One variant and one plain object serve the whole test, so each difference below comes from the
  // class or from the setting, not from a new object.
  ArabicDigitLocalizations ar;
  AppLocalizationsAr plain;
  EXPECT_EQ(ar.previewNotificationTime(), "16:47");
  EXPECT_EQ(ar.mithlOne(), "المثل 1");
  ArabicDigitSetting::apply(ArabicDigits::arabicIndic);
  // The colon between the hours and minutes stays; only the digits change.
  EXPECT_EQ(ar.previewNotificationTime(), "\u0661\u0666:\u0664\u0667");
  EXPECT_EQ(ar.mithlOne(), "المثل \u0661");
  // The isolates come from the catalogue text and survive the rewriting, so the verse reference
  // keeps its order within the Arabic line.
  EXPECT_EQ(ar.onboardingPrayerVerseCaption(),
            std::string("سورة المؤمنون ") + kFsi + "\u0662\u0663:\u0661-\u0662" + kPdi);
  EXPECT_EQ(
      ar.dubaiMethodDescription(),
      "الطريقة المتّبعة في الإمارات. الفجر: \u0661\u0668\u066B\u0662°، العشاء: \u0661\u0668\u066B\u0662°.");
  // Its one argument is rewritten too.
  EXPECT_EQ(ar.masjidReportNoteCounter(45), "\u2066\u0664\u0665 / \u0662\u0668\u0660\u2069");
  // The plain class, and keys outside the set, keep their western figures.
  EXPECT_EQ(plain.mithlOne(), "المثل 1");
  // This key is not in the variant's set, so its text is not rewritten even though the setting is
  // Arabic-Indic at this point.
  EXPECT_EQ(ar.shareModalMessage().find("\u0661"), std::string::npos);
  EXPECT_NE(ar.shareModalMessage().find("1,000,000"), std::string::npos);
  ArabicDigitSetting::apply(ArabicDigits::western);
  // Back to western on the same object: nothing of the Arabic-Indic text was kept from the earlier
  // call.
  EXPECT_EQ(ar.masjidReportNoteCounter(45), "\u206645 / 280\u2069");
}

TEST_F(Catalogue, TheVariantOverridesExactlyTheListedKeys) {
  // The 21 keys of the first share and the 97 of the second.
  std::set<std::string> listed = {"trackerTutorialWeekPreview",
                                  "trackerSevenDayTrend",
                                  "trackerWhiteFastsYear",
                                  "ramadanDonationHeading",
                                  "campaignGazaBody",
                                  "campaignZakatPolicy",
                                  "campaignFeedChildrenBody",
                                  "campaignPaidPartnership",
                                  "campaignDonationPolicy",
                                  "campaignDonationExample",
                                  "campaignThirtyDaysTitle",
                                  "campaignThirtyDaysBanner",
                                  "onboardingGlobalGrowingBody",
                                  "onboardingMillionSixMuslims",
                                  "testimonialPerfectAppMessage",
                                  "onboardingReviewFreshAirMessage",
                                  "onboardingPrayerVerseSource",
                                  "onboardingGlobalBody",
                                  "onboardingTeamCountriesBody",
                                  "premiumTourAlarmAction",
                                  "premiumTourOrvessaAction",
                                  "australiaMethodDescription",
                                  "belgiumMethodDescription",
                                  "diyanetEuropeMethodDescription",
                                  "dubaiMethodDescription",
                                  "egyptMethodDescription",
                                  "franceMethodDescription",
                                  "iSNAMethodDescription",
                                  "indiaMethodDescription",
                                  "indoMethodDescription",
                                  "jordanMethodDescription",
                                  "karachiMethodDescription",
                                  "kuwaitMethodDescription",
                                  "malaysiMethodDescription",
                                  "moonsightingMethodDescription",
                                  "moroccoMethodDescription",
                                  "muslimWorldLeagueMethodDescription",
                                  "netherlandsMethodDescription",
                                  "omanMethodDescription",
                                  "parisMethodDescription",
                                  "qatarMethodDescription",
                                  "singaporeMethodDescription",
                                  "southAfricaMethodDescription",
                                  "tunisiaMethodDescription",
                                  "turkeyMethodDescription",
                                  "ummAlQuraMethodDescription",
                                  "exampleAsrNotification",
                                  "exampleDhuhrNotification",
                                  "exampleFajrNotification",
                                  "exampleIshaNotification",
                                  "exampleMaghribNotification",
                                  "exampleSunriseNotification",
                                  "masjidReportAddWhatHint",
                                  "masjidReportNoteCounter",
                                  "mithlOne",
                                  "mithlTwo",
                                  "notificationSettingsIshaBody",
                                  "onboardingMillionFiveUsers",
                                  "onboardingMillionSixUsers",
                                  "onboardingOrvessaHookFrequency",
                                  "onboardingOrvessaIntroBodyV5",
                                  "onboardingPrayerVerseCaption",
                                  "premiumTourWatchAction",
                                  "previewNotificationTime",
                                  "settingsWhiteDaysDescription",
                                  "whatsNewOpenShawwalDay",
                                  "whatsNewPrayerRemindersBody",
                                  "widgetWaitBody"};
  for (int age :
       {7,  10, 11, 12, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 28, 29, 30, 32, 34, 35, 37, 38,
        40, 43, 44, 45, 46, 47, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 66, 68, 70, 72}) {
    // Ages 74 and over 70 have no entry, which agrees with the check above that their Arabic texts
    // contain no digits.
    listed.insert("onboardingHijriAgeFactAge" + std::to_string(age));
  }
  // The 27 of the haptic tuning sheet, whose labels carry their milliseconds and values.
  for (const char* key : {"hapticTuningHoldDurationFast",
                          "hapticTuningHoldDurationNormal",
                          "hapticTuningHoldDurationMedium",
                          "hapticTuningHoldDurationSlow",
                          "hapticTuningHoldDurationVerySlow",
                          "hapticTuningHoldPatternHint",
                          "hapticTuningHoldPattern11",
                          "hapticTuningHoldPattern7",
                          "hapticTuningSharpnessSoft",
                          "hapticTuningSharpnessMedium",
                          "hapticTuningSharpnessSharp",
                          "hapticTuningIntensityHint",
                          "hapticTuningIntensityMin",
                          "hapticTuningIntensityMax",
                          "hapticTuningSpeedVeryFast",
                          "hapticTuningSpeedFast",
                          "hapticTuningSpeedNormal",
                          "hapticTuningSpeedMedium",
                          "hapticTuningSpeedSlow",
                          "hapticTuningDelayProgress",
                          "hapticTuningCheckpointIntensityHint",
                          "hapticTuningTapDelayQuick",
                          "hapticTuningTapDelayMedium",
                          "hapticTuningTapDelaySlow",
                          "hapticTuningTapDelayVerySlow",
                          "hapticTuningDayStyleFive",
                          "hapticTuningDayStyleTwo"}) {
    listed.insert(key);
  }
  // Guards the list itself: 68 names, 50 ages and 27 haptic keys make 145. A set drops duplicates
  // silently, so a name entered twice would show only in this total.
  ASSERT_EQ(listed.size(), 145u);
  std::set<std::string> overridden;
  // The variant reports table indexes. They are turned into names so that the comparison does not
  // depend on the order of the keys and a failure is readable.
  for (uint16_t k : ArabicDigitLocalizations::overriddenKeys())
    overridden.insert(std::string(l10n::keyName(k)));
  // Comparing whole sets fails in both directions, for a listed key without an override and for an
  // override that is not listed. Whoever adds an override has to extend the list and the total
  // together.
  EXPECT_EQ(overridden, listed);
}

TEST_F(Catalogue, LookupByLocale) {
  // Tags with "_", with "-" and without a region are mixed on purpose of coverage. The types are
  // held by pointer because a type_info cannot be copied.
  std::pair<const char*, const std::type_info*> cases[] = {
      {"en_GB", &typeid(AppLocalizationsEn)}, {"ar_EG", &typeid(AppLocalizationsAr)},
      {"de-AT", &typeid(AppLocalizationsDe)}, {"es", &typeid(AppLocalizationsEs)},
      {"fr_CA", &typeid(AppLocalizationsFr)}, {"it", &typeid(AppLocalizationsIt)},
      {"nl_BE", &typeid(AppLocalizationsNl)}, {"tr_TR", &typeid(AppLocalizationsTr)}};
  for (auto [tag, type] : cases) {
    auto c = lookupAppLocalizations(tag);
    const AppLocalizations& object = *c;
    // On a reference to a polymorphic object typeid gives the class actually created, so a derived
    // class in its place would fail as well.
    EXPECT_EQ(typeid(object), *type) << tag;
    // The name is the bare language code: "en_GB" gives "en".
    EXPECT_EQ(c->localeName, std::string(tag).substr(0, 2)) << tag;
  }
  // "iw" is the deprecated code of "he" and is replaced when parsed. The expected message below is
  // therefore built from the parsed locale and not from the tag.
  for (const char* tag : {"ur", "iw", "pt_BR", "he"}) {
    EXPECT_FALSE(isSupportedLocale(ui::Locale::parse(tag))) << tag;
    try {
      lookupAppLocalizations(tag);
      // Reached only when the lookup did not throw, which would otherwise pass unnoticed.
      ADD_FAILURE() << tag;
    } catch (const core::StateError& e) {
      std::string expected = "AppLocalizations.delegate failed to load unsupported locale \"" +
                             ui::Locale::parse(tag).toString() + "\"";
      // Compares the beginning alone, leaving the explanation that follows in the message free to
      // change.
      EXPECT_EQ(e.message().substr(0, expected.size()), expected);
    }
  }
}

TEST_F(Catalogue, TheArabicDigitDelegate) {
  auto d = ArabicDigitLocalizations::delegate();
  EXPECT_TRUE(d->isSupported(ui::Locale("ar", "EG")));
  EXPECT_TRUE(d->isSupported(ui::Locale("de", "AT")));
  EXPECT_FALSE(d->isSupported(ui::Locale("ur")));
  // A delegate compared with itself; the answer is false in the code whatever the argument is.
  EXPECT_FALSE(d->shouldReload(*d));
  EXPECT_FALSE(appLocalizationsDelegate()->shouldReload(*appLocalizationsDelegate()));
  auto ar = d->loadErased(ui::Locale("ar", "EG"));
  // Fatal, because the value is taken from the future right afterwards without waiting.
  ASSERT_TRUE(ar.isDone());  // loaded at once
  // The erased result has to be cast to AppLocalizations first, the type the delegate was declared
  // with. Only from there can dynamic_cast ask for the variant.
  auto* arabic = static_cast<AppLocalizations*>(ar.get().get());
  EXPECT_NE(dynamic_cast<ArabicDigitLocalizations*>(arabic), nullptr);
  EXPECT_EQ(arabic->localeName, "ar");
  auto en = d->loadErased(ui::Locale("en", "GB"));
  ASSERT_TRUE(en.isDone());
  const AppLocalizations& english = *static_cast<AppLocalizations*>(en.get().get());
  // Checks the exact class: languages other than Arabic get their ordinary catalogue from this
  // delegate too.
  EXPECT_EQ(typeid(english), typeid(AppLocalizationsEn));
}

class Label : public ui::StatelessWidget {
 public:
  ui::WidgetPtr build(ui::BuildContext& c) const override {
    auto* l10n = AppLocalizations::of(c);
    // Shows the locale name next to a translated text, so one string proves both which catalogue
    // was found and that it answers. Without a catalogue the pointer is null and "none" is shown.
    return ui::Text(l10n ? l10n->localeName + ":" + l10n->hijriExplainerDone() : "none");
  }
};

TEST_F(Catalogue, ScreensReadTheCatalogueOfTheirScope) {
  ui::WidgetTester t;
  auto app = [](ui::Locale l) {
    return ui::App(
        {.home = Label(), .locale = l, .localizationsDelegates = {ArabicDigitLocalizations::delegate()}});
  };
  // The region is dropped on the way: the scope is given ar with EG, and the label reads "ar".
  t.pumpWidget(app(ui::Locale("ar", "EG")));
  EXPECT_TRUE(t.any(ui::find::text("ar:تم")));
  // The same tester gets a new locale. The catalogue must change with it although shouldReload is
  // false, since that answer concerns a replaced delegate and not a new locale.
  t.pumpWidget(app(ui::Locale("tr")));
  EXPECT_TRUE(t.any(ui::find::text("tr:Bitti")));
  // The label is now the root, without an App around it, so there is no scope to read from.
  t.pumpWidget(Label());
  EXPECT_TRUE(t.any(ui::find::text("none")));
}

}  // namespace
}  // namespace tessarin
