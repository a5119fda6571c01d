/*
 * Checks how the extensions settle on a language, a formatting locale, a clock and their texts.
 * The plain cases hand AppLanguage::resolve a filled-in Inputs, so each spells out the record and
 * device values it depends on. The fixture cases store a record, change the device's settings and
 * go through AppLanguage::current instead. The ExtensionBundle cases read the bundled tables, then
 * parse small JSON tables with fromJson. The device info is shared by the whole process, so a test
 * that replaces it puts the saved one back at its end.
 */
#include "ios/Shared/app_language.h"

#include <gtest/gtest.h>

#include "ios/Shared/tests/test_support.h"
#include "platform/device.h"
#include "platform/intl.h"
#include "platform/user_defaults.h"

namespace ios {
namespace {

// "Base" is listed although it is no language: a preferred list of "Base", "nl" must give "nl",
// and "Base" alone must give "en".
const std::vector<std::string> kLocalizations = {"Base", "ar", "de", "en", "es", "fr", "it", "nl", "tr"};

// appleLocale and systemAtLeast16 keep their defaults here; a case that depends on them sets them
// on the result.
AppLanguage::Inputs inputs(std::optional<std::string> record, std::string currentLocale = "en_US",
                           std::vector<std::string> preferred = {"en"}) {
  AppLanguage::Inputs in;
  in.widgetData = std::move(record);
  in.localizations = kLocalizations;
  in.preferredLocalizations = std::move(preferred);
  in.currentLocale = std::move(currentLocale);
  return in;
}

// The code is pasted in as raw JSON, so a string must bring its own quotes. That lets a case store
// a bare 5 as the choice.
std::string withChoice(const std::string& code) {
  return R"({"latitude": 1, "appLanguageCode": )" + code + "}";
}

TEST(AppLanguage, TheAppsChoiceWhenTheExtensionsSpeakIt) {
  struct Case {
    std::optional<std::string> record;
    std::vector<std::string> preferred;
    const char* code;
  };
  // A choice is trimmed, lower-cased and cut to its language piece, so "ar-SA" gives "ar". A
  // blank, non-string or absent choice counts as none, as does an unreadable record, and then the
  // first preferred entry other than "Base" decides, with "en" as the last resort.
  const Case cases[] = {
      {withChoice(R"("ar-SA")"), {"en"}, "ar"},
      {withChoice(R"("EN")"), {"tr"}, "en"},
      {withChoice(R"("  en \n")"), {"tr"}, "en"},
      {withChoice(R"("zh_Hant_TW")"), {"tr"}, "en"},
      {withChoice(R"("pt")"), {"pt", "tr"}, "en"},  // unsupported: no fall back to the device
      {withChoice(R"("  ")"), {"tr"}, "tr"},
      {withChoice("5"), {"tr"}, "tr"},
      {std::string(R"({"latitude": 1})"), {"de"}, "de"},
      {std::string("not json"), {"fr"}, "fr"},
      {std::string("[1]"), {"it"}, "it"},
      {std::nullopt, {"Base", "nl"}, "nl"},
      {std::nullopt, {"Base"}, "en"},
      {std::nullopt, {}, "en"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.record.value_or("(no record)"));
    const auto l = AppLanguage::resolve(inputs(c.record, "en_US", c.preferred));
    EXPECT_EQ(l.code, c.code);
  }
  EXPECT_EQ(AppLanguage::resolve(inputs(withChoice(R"("ar")"))).layoutDirection,
            LayoutDirection::rightToLeft);
  EXPECT_EQ(AppLanguage::resolve(inputs(withChoice(R"("tr")"))).layoutDirection,
            LayoutDirection::leftToRight);
}

TEST(AppLanguage, FormattingLocaleDigitsAndCalendar) {
  struct Case {
    const char* what;
    const char* choice;
    const char* currentLocale;
    std::optional<std::string> appleLocale;
    bool system16;
    const char* formatting;
  };
  // The language comes from the choice and the region from the device: "fr" on "en_GB" gives
  // "fr_GB". The Gregorian calendar is pinned only where the two languages differ, and the hours
  // keyword appears only from system 16 on. Arabic gets numbers=latn where the device writes Latin
  // digits.
  const Case cases[] = {
      {"French on an English device in Britain", R"("fr")", "en_GB", std::nullopt, true,
       "fr_GB@calendar=gregorian;hours=h23"},
      {"the same before system 16", R"("fr")", "en_GB", std::nullopt, false, "fr_GB@calendar=gregorian"},
      {"Arabic where the device writes Arabic-Indic digits", R"("ar")", "ar_EG", std::nullopt, true, "ar_EG"},
      {"Arabic where the device writes Latin digits", R"("ar")", "ar_EG", "ar_EG@numbers=latn", true,
       "ar_EG@hours=h12;numbers=latn"},
      {"Arabic on an English device", R"("ar")", "en_US", std::nullopt, true,
       "ar_US@calendar=gregorian;hours=h12;numbers=latn"},
      {"Turkish on a device that writes Arabic-Indic digits", R"("tr")", "ar_SA", std::nullopt, true,
       "tr_SA@calendar=gregorian;hours=h12"},
      {"the device's own language keeps its calendar", R"("ar")", "ar_SA", std::nullopt, true, "ar_SA"},
      {"before system 16 only Arabic-Indic zero counts", R"("ar")", "ar_SA", std::nullopt, false, "ar_SA"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto in = inputs(withChoice(c.choice), c.currentLocale);
    in.appleLocale = c.appleLocale;
    in.systemAtLeast16 = c.system16;
    EXPECT_EQ(AppLanguage::resolve(in).formattingLocale, c.formatting);
  }
}

TEST(AppLanguage, LanguagePieces) {
  EXPECT_EQ(languagePiece("pt-BR"), "pt");
  EXPECT_EQ(languagePiece("zh_Hant_TW"), "zh");
  EXPECT_EQ(languagePiece("EN"), "en");
  // Leading separators are skipped, and a text with nothing else yields no piece rather than an
  // empty one.
  EXPECT_EQ(languagePiece("-_ar"), "ar");
  EXPECT_EQ(languagePiece(""), std::nullopt);
  EXPECT_EQ(languagePiece("-_"), std::nullopt);
}

using AppLanguageTest = test::SharedTest;

TEST_F(AppLanguageTest, CurrentReadsTheRecordAndTheDevice) {
  writeRecord(withChoice(R"("tr")"));
  standardStore().set("AppleLocale", platform::DefaultsValue("de_DE"));
  const auto l = AppLanguage::current();
  EXPECT_EQ(l.code, "tr");
  // rfind from position 0 is a prefix test; whatever follows the calendar is left open. The region
  // DE comes from the AppleLocale stored above.
  EXPECT_EQ(l.formattingLocale.rfind("tr_DE@calendar=gregorian", 0), 0u);
  EXPECT_EQ(l.localizedAppString("Maghrib"), "Akşam");
  EXPECT_EQ(l.localizedAppString("No such key"), "No such key");
  // Before system 16 the device's language picks the table.
  auto saved = platform::Device::info();
  auto phone = saved;
  phone.systemName = "iOS";
  phone.systemVersion = "15.5";
  phone.preferredLocales = {"de-DE"};
  platform::Device::setInfo(phone);
  // The record still chooses "tr", so a German text shows that the choice does not pick the table
  // here.
  EXPECT_EQ(AppLanguage::current().localizedAppString("Sunrise"), "Sonnenaufgang");
  platform::Device::setInfo(saved);
}

TEST_F(AppLanguageTest, TheExtensionsClockFollowsThePhonesSwitch) {
  writeRecord(withChoice(R"("de")"));
  auto saved = platform::Device::info();
  struct Case {
    const char* device;
    std::optional<bool> set;
    const char* hours;
  };
  // With no switch set, the region's habit decides: h23 for Germany, h12 for the United States. A
  // set switch wins either way. The record stays "de", so the differences come from the device
  // alone.
  const Case cases[] = {{"de-DE", std::nullopt, "h23"}, {"de-DE", false, "h12"}, {"en-US", std::nullopt, "h12"},
                        {"en-US", true, "h23"}};
  for (const auto& c : cases) {
    auto phone = saved;
    phone.preferredLocales = {c.device};
    phone.use24HourTime = c.set;
    platform::Device::setInfo(phone);
    const auto language = AppLanguage::current();
    // The clock the widgets' "j" hour pattern resolves to.
    EXPECT_EQ(platform::hourCycleOf(language.formattingLocale), c.hours) << c.device << " " << language.formattingLocale;
  }
  platform::Device::setInfo(saved);
}

TEST(ExtensionBundle, PreferredLocalizationsAndFormats) {
  const auto& bundle = ExtensionBundle::main();
  EXPECT_EQ(bundle.localizations(),
            (std::vector<std::string>{"ar", "de", "en", "es", "fr", "it", "nl", "tr"}));
  // The user's order is kept, "pt-BR" drops out for lack of a table, and "ar-EG" matches "ar" by
  // language.
  EXPECT_EQ(bundle.preferredLocalizations({"pt-BR", "ar-EG", "en-US"}),
            (std::vector<std::string>{"ar", "en"}));
  EXPECT_EQ(bundle.preferredLocalizations({"pt-BR"}), std::vector<std::string>{"en"});
  // Numbered arguments count from 1, so %2$@ is "b"; %lld takes the next text just as %@ does.
  EXPECT_EQ(formatted("%@ of %lld, %2$@ %1$@ 100%%", {"a", "b"}), "a of b, b a 100%");
  EXPECT_EQ(formatted("%@ %@", {"only"}), "only ");
  // The lone percent sign must survive, though printf would read "% o" as a conversion.
  EXPECT_EQ(formatted("50% off", {}), "50% off");
  EXPECT_EQ((LocalizedText::verbatim("5 ") + LocalizedText::key("Rajab")).resolve("tr"), "5 Recep");
}

// The tables are complete: a text a language lacks would show in English ("Fadschr at 05:27").
TEST(ExtensionBundle, EveryLanguageHasEveryText) {
  const auto& bundle = ExtensionBundle::main();
  const auto keys = bundle.keys("en");
  // Without this check an empty key list would let the loops below pass without testing anything.
  ASSERT_GT(keys.size(), 50u);
  for (const auto& lang : bundle.localizations()) {
    for (const auto& key : keys) EXPECT_TRUE(bundle.string(key, lang)) << lang << " " << key;
  }
  for (const char* lang : {"de", "tr"}) {
    for (const char* key : {" at ", " left", "Suhoor ends in", "Open Zandrel to Refresh"}) {
      // A text equal to its English key was left untranslated. An absent text would pass this
      // comparison, so presence rests on the loop above.
      EXPECT_NE(bundle.string(key, lang), key) << lang << " " << key;
    }
  }
}

TEST(ExtensionBundle, ReadsTablesOfTexts) {
  // The plain form and the same tables written with escapes read alike.
  const char* plain =
      "{\"en\": {\"Fajr\": \"Fajr\", \"Quote\": \"\u00e9 \U0001F600\", \"Fajr\": \"Dawn\"},\n"
      " \"de\": {}, \"tr\": {\"Fajr\": \"Imsak\"}}";
  const char* escaped =
      R"({"en": {"Fajr": "Fajr", "Quote": "\u00e9 \ud83d\ude00", "Fajr": "Dawn"}, "de": {}, )"
      R"("tr": {"Fajr": "Imsak"}})";
  for (const char* text : {plain, escaped}) {
    SCOPED_TRACE(text);
    const auto bundle = ExtensionBundle::fromJson(text);
    // The empty "de" table still counts as a localization, and the list comes back sorted, not in
    // the order written.
    EXPECT_EQ(bundle.localizations(), (std::vector<std::string>{"de", "en", "tr"}));
    EXPECT_EQ(bundle.string("Fajr", "en"), "Dawn");  // a repeated key keeps its last text
    EXPECT_EQ(bundle.string("Quote", "en"), "\u00e9 \U0001F600");
    EXPECT_EQ(bundle.string("Fajr", "tr"), "Imsak");
    // A lookup in one table does not fall back to English.
    EXPECT_EQ(bundle.string("Fajr", "de"), std::nullopt);
  }
  EXPECT_EQ(ExtensionBundle::fromJson(R"({"en": {"Quote": "\"a\"\n\\"}})").string("Quote", "en"),
            "\"a\"\n\\");
  // A repeated localization is its last table.
  for (const char* text : {R"({"en": {"a": "1", "b": "2"}, "en": {"b": "3"}})",
                           R"({"en": {"a": "1", "b": "2"}, "en": {"b": "\u0033"}})"}) {
    const auto bundle = ExtensionBundle::fromJson(text);
    // The two "en" tables are not merged, so "a" is lost with the first one.
    EXPECT_EQ(bundle.string("a", "en"), std::nullopt) << text;
    EXPECT_EQ(bundle.string("b", "en"), "3") << text;
  }
  // Not of that form: no tables at all.
  for (const char* text : {R"({"en": {"Fajr": 1}})", R"({"en": {"Fajr": {"x": "y"}}})", R"({"en": ["Fajr"]})",
                           R"({"en": "Fajr"})", R"(["en"])", R"({"en": {"Fajr": "Fajr"})", R"({"en": {}} x)",
                           R"({"en": {"Fajr": "Fa\qjr"}})", "{\"en\": {\"Fajr\": \"\xff\"}}",
                           "{\"en\": {\"Fajr\": \"a\tb\"}}", R"({"en": {"Fajr": "Fajr",}})", ""}) {
    // One fault discards everything, even tables read before it: a value that is not text, an
    // unknown escape, a byte that is not UTF-8, a raw tab, a trailing comma or text after the end.
    EXPECT_TRUE(ExtensionBundle::fromJson(text).localizations().empty()) << text;
  }
}

}  // namespace
}  // namespace ios
