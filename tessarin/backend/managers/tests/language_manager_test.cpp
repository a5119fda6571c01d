/*
 * Checks how a language is chosen and applied: the table of supported locales, the stored choice
 * with its migration from an older numeric id, the device's locale list, and the digits used for
 * Arabic. The table tests call pure functions, while those on LanguageManagerTest first put a
 * preference store and sometimes a device locale list in place. A stored choice beats the device,
 * and the device beats the English fallback. Store writes finish on the loop, so a test runs it
 * until idle before it looks at the keys.
 */
#include "tessarin/backend/managers/language_manager.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "platform/testing/fake_host.h"
#include "tessarin/l10n/arabic_digits.h"
#include "tessarin/l10n/formatting_locale.h"
#include "tessarin/testing/telemetry_test_support.h"

namespace tessarin {
namespace {

using platform::PrefValue;

// Comparing codes rather than whole locales keeps failure messages readable, and an empty optional
// stays distinct from any code.
std::optional<std::string> codeOf(const std::optional<AppLocale>& l) {
  return l ? std::optional<std::string>(l->code) : std::nullopt;
}

TEST(AppLocalesTest, TheTable) {
  std::vector<std::string> codes;
  for (const auto& l : AppLocales::supported()) codes.push_back(l.code);
  // The vectors are compared element by element, so the order of the table is fixed here too, with
  // English first.
  EXPECT_EQ(codes, (std::vector<std::string>{"en", "ar", "de", "es", "fr", "it", "nl", "tr"}));
  EXPECT_TRUE(AppLocales::byCode("ar")->rightToLeft);
  EXPECT_TRUE(AppLocales::byCode("tr")->directionWordFirst);
  EXPECT_EQ(AppLocales::supportedHostLocales().size(), 8u);
  EXPECT_EQ(AppLocales::english().nativeName, "English");
}

TEST(AppLocalesTest, CodesAndLegacyIds) {
  // Case, the separator and the region are all ignored: "AR_sa" and "ar-SA" both reduce to "ar". A
  // language outside the table gives no locale rather than English; the fallback belongs to the
  // resolving functions below.
  EXPECT_EQ(codeOf(AppLocales::byCode("AR_sa")), "ar");
  EXPECT_EQ(codeOf(AppLocales::byCode("ar-SA")), "ar");
  EXPECT_EQ(codeOf(AppLocales::byCode("pt")), std::nullopt);
  EXPECT_EQ(codeOf(AppLocales::byCode("")), std::nullopt);
  EXPECT_EQ(codeOf(AppLocales::byCode(std::nullopt)), std::nullopt);
  // Only 1 to 4 name a language. Zero, 5 and a missing id all give none, so a bad stored number
  // cannot select anything.
  const std::pair<std::optional<int64_t>, std::optional<std::string>> legacy[] = {
      {1, "en"}, {2, "tr"}, {3, "ar"}, {4, "fr"}, {5, std::nullopt}, {0, std::nullopt}, {std::nullopt, std::nullopt}};
  for (const auto& [id, code] : legacy) EXPECT_EQ(codeOf(AppLocales::byLegacyId(id)), code);
}

TEST(AppLocalesTest, DeviceLocaleResolution) {
  struct Case {
    std::vector<std::string> device;
    std::string effective;
  };
  // The first device entry whose language is supported wins, so {"pt-BR", "es-MX"} skips
  // Portuguese and gives "es". A script part, as in "zh-Hans-CN", does not upset the parsing. An
  // empty list, or one without a match, ends at "en".
  const Case cases[] = {
      {{"ar-EG"}, "ar"}, {{"de-AT"}, "de"},           {{"pt-BR"}, "en"},      {{"pt-BR", "es-MX"}, "es"},
      {{"iw-IL", "fr-FR"}, "fr"}, {{"he-IL", "nl"}, "nl"}, {{}, "en"},       {{"TR_tr"}, "tr"},
      {{"zh-Hans-CN", "it"}, "it"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AppLocales::resolveDeviceLocales(c.device).code, c.effective);
    // With no selection the effective language has to agree with the plain device resolution.
    EXPECT_EQ(AppLocales::resolveEffective(std::nullopt, c.device).code, c.effective);
  }
  // The optional is a copy, so changing it leaves the table as it was. A selection that is not
  // shippable falls back to English and not to the device's French.
  auto notShippable = AppLocales::byCode("de");
  notShippable->shippable = false;
  notShippable->code = "xx";
  EXPECT_EQ(AppLocales::resolveEffective(notShippable, {"fr"}).code, "en");
  EXPECT_EQ(AppLocales::resolveEffective(AppLocales::byCode("tr"), {"fr"}).code, "tr");
}

class LanguageManagerTest : public testing::TelemetryTest {
 protected:
  // Replaces the whole store, so nothing carries over from an earlier call, and keeps `prefs` on
  // the same object that the code under test reaches through the global instance.
  void useStore(std::map<std::string, PrefValue> values) {
    prefs = platform::SharedPreferences::inMemory(std::move(values));
    platform::SharedPrefs::setInstance(prefs);
  }
  // Starts from the current device info so that only the locale list changes.
  void setDeviceLocales(std::vector<std::string> locales) {
    auto info = platform::Device::info();
    info.preferredLocales = std::move(locales);
    platform::Device::setInfo(info);
  }
  // The digit setting and the default locale are global, so they are put back here or the next
  // test would start with Arabic digits or another language.
  void TearDown() override {
    ArabicDigitSetting::apply(ArabicDigits::western);
    FormattingLocale::setDefaultLocale("en");
    TelemetryTest::TearDown();
  }
};

TEST_F(LanguageManagerTest, ReadingTheStoredSelection) {
  struct Case {
    const char* name;
    std::map<std::string, PrefValue> values;
    bool migrate;
    std::optional<std::string> result;
    std::set<std::string> keysAfter;
  };
  // Legacy id 2 is rewritten as "tr" and the migrated flag is set. An unknown id sets the flag
  // alone, so it is not tried again. A code that is already present, even the unsupported "pt",
  // keeps the migration from running and no flag appears. Without migration, id 3 still reads as
  // "ar" but nothing is written.
  const Case cases[] = {
      {"legacy Turkish", {{"chosenLanguage", int64_t(2)}}, true, "tr",
       {"chosenLanguage", "selectedLanguageCode", "selectedLanguageCodeMigrated"}},
      {"legacy unknown", {{"chosenLanguage", int64_t(5)}}, true, std::nullopt,
       {"chosenLanguage", "selectedLanguageCodeMigrated"}},
      {"legacy zero", {{"chosenLanguage", int64_t(0)}}, true, std::nullopt,
       {"chosenLanguage", "selectedLanguageCodeMigrated"}},
      {"nothing", {}, true, std::nullopt, {"selectedLanguageCodeMigrated"}},
      {"migrated", {{"chosenLanguage", int64_t(3)}, {"selectedLanguageCodeMigrated", true}}, true, std::nullopt,
       {"chosenLanguage", "selectedLanguageCodeMigrated"}},
      {"unknown code", {{"selectedLanguageCode", std::string("pt")}}, true, std::nullopt, {"selectedLanguageCode"}},
      {"AR_sa", {{"selectedLanguageCode", std::string("AR_sa")}}, true, "ar", {"selectedLanguageCode"}},
      {"without migration", {{"chosenLanguage", int64_t(3)}}, false, "ar", {"chosenLanguage"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    useStore(c.values);
    EXPECT_EQ(codeOf(LanguageManager::readStoredSelection(nullptr, c.migrate)), c.result);
    // The migration's writes may still be pending when the read returns its result.
    loop.runUntilIdle();
    EXPECT_EQ(prefs->getKeys(), c.keysAfter);
    // Of the rows above only "legacy Turkish" gets here: it has a result, migrates and starts from
    // a legacy id.
    if (c.result && c.migrate && c.values.count("chosenLanguage")) {
      EXPECT_EQ(prefs->getString("selectedLanguageCode"), c.result);
    }
  }
  // After the migration the legacy value is never looked at again.
  useStore({{"chosenLanguage", int64_t(5)}});
  LanguageManager::readStoredSelection();
  loop.runUntilIdle();
  // Id 3 would mean Arabic, but the read above has already set the migrated flag for the unknown
  // id 5, so the new value is ignored.
  prefs->setInt("chosenLanguage", 3).onComplete([](auto&) {});
  EXPECT_EQ(codeOf(LanguageManager::readStoredSelection()), std::nullopt);
}

TEST_F(LanguageManagerTest, WithoutAStoreTheReadersFail) {
  platform::SharedPrefs::reset();
  EXPECT_THROW(LanguageManager::readStoredSelection(), core::StateError);
  EXPECT_THROW(LanguageManager::nativeLanguageCode(), core::StateError);
  EXPECT_THROW(LanguageManager::storedEffective(), core::StateError);
  // A store passed in is used in place of the global one, which is still absent here.
  auto given = platform::SharedPreferences::inMemory({{"selectedLanguageCode", std::string("de")}});
  EXPECT_EQ(codeOf(LanguageManager::readStoredSelection(given.get(), false)), "de");
}

TEST_F(LanguageManagerTest, NativeCodeAndFacts) {
  setDeviceLocales({"ar-EG"});
  useStore({});
  // The native code reports an explicit choice only, while the stored effective locale goes on to
  // the device's list.
  EXPECT_EQ(LanguageManager::nativeLanguageCode(), std::nullopt);
  EXPECT_EQ(LanguageManager::storedEffective().code, "ar");
  useStore({{"selectedLanguageCode", std::string("fr")}});
  EXPECT_EQ(LanguageManager::nativeLanguageCode(), "fr");

  // The facts are the effective language, the device's first language and where the choice came
  // from. The first device language is reported even when unsupported, and the old code "iw" comes
  // out as "he", although French is the one in effect.
  auto facts = LanguageManager::facts(std::nullopt, {"iw-IL", "fr-FR"});
  EXPECT_EQ(facts, (LanguageFacts{"fr", "he", "device"}));
  EXPECT_EQ(LanguageManager::facts(std::nullopt, {}), (LanguageFacts{"en", std::nullopt, "device"}));
  EXPECT_EQ(LanguageManager::facts(AppLocales::byCode("tr"), {"de"}), (LanguageFacts{"tr", "de", "user_selected"}));
}

TEST_F(LanguageManagerTest, SelectStoresNotifiesSwitchesAndRecords) {
  useStore({});
  std::vector<std::string> switched;
  int synced = 0, notified = 0;
  LanguageManager manager(
      std::nullopt, [] { return std::vector<std::string>{"de-AT"}; },
      [&] {
        ++synced;
        return runtime::Future<void>::done();
      },
      [&](const ui::Locale& l) { switched.push_back(l.languageCode()); });
  auto id = manager.addListener([&] { ++notified; });
  EXPECT_EQ(manager.effective().code, "de");
  EXPECT_TRUE(manager.isSelected(std::nullopt));
  manager.select(AppLocales::byCode("ar"));
  loop.runUntilIdle();
  EXPECT_EQ(prefs->getString("selectedLanguageCode"), "ar");
  EXPECT_EQ(prefs->getBool("selectedLanguageCodeMigrated"), true);
  EXPECT_TRUE(manager.isRightToLeft());
  EXPECT_EQ(FormattingLocale::defaultLocale(), "ar");
  manager.select(AppLocales::byCode("ar"));  // the same choice: no change recorded
  // Selecting none returns to the device: the stored key is removed and the switch callback
  // receives "de", resolved from "de-AT".
  manager.select(std::nullopt);
  loop.runUntilIdle();
  EXPECT_FALSE(prefs->containsKey("selectedLanguageCode"));
  // Each of the three calls switches, syncs and notifies, the repeated "ar" included.
  EXPECT_EQ(switched, (std::vector<std::string>{"ar", "ar", "de"}));
  EXPECT_EQ(synced, 3);
  EXPECT_EQ(notified, 3);
  EXPECT_EQ(capturedNames(), std::vector<std::string>{});  // analytics not started: queued, not sent
  manager.removeListener(id);
}

TEST_F(LanguageManagerTest, ArabicDigitsFromTheDevice) {
  struct Case {
    std::optional<core::Json> answer;  // none: no handler
    bool platformError;
    ArabicDigits digits;
  };
  // Only the answer "arab" turns Arabic digits on. Another system, a null answer, no handler and a
  // host error all end in western digits.
  const Case cases[] = {
      {core::Json("arab"), false, ArabicDigits::arabicIndic}, {core::Json("latn"), false, ArabicDigits::western},
      {core::Json(nullptr), false, ArabicDigits::western},     {std::nullopt, false, ArabicDigits::western},
      {std::nullopt, true, ArabicDigits::western},
  };
  for (const auto& c : cases) {
    // Starting from the opposite setting makes the first refresh a real change, which it reports
    // as true; the second finds nothing to change and reports false.
    ArabicDigitSetting::apply(c.digits == ArabicDigits::western ? ArabicDigits::arabicIndic : ArabicDigits::western);
    // The host is built inside the round, so its answers do not reach the row that needs no
    // handler.
    std::optional<platform::testing::FakeHostChannel> host;
    if (c.answer || c.platformError) host.emplace(ArabicDigitSetting::kChannel);
    if (c.answer) host->answer("readNumberingSystem", *c.answer);
    if (c.platformError) host->fail("readNumberingSystem", "unavailable");
    EXPECT_TRUE(await(ArabicDigitSetting::refreshFromDevice()));
    EXPECT_EQ(ArabicDigitSetting::current(), c.digits);
    EXPECT_FALSE(await(ArabicDigitSetting::refreshFromDevice()));
  }
  // Arabic formatting follows the setting; other languages keep western digits.
  ArabicDigitSetting::apply(ArabicDigits::arabicIndic);
  EXPECT_EQ(FormattingLocale::digitsFor("ar"), platform::Digits::arabicIndic);
  EXPECT_EQ(FormattingLocale::digitsFor("AR_eg"), platform::Digits::arabicIndic);
  EXPECT_EQ(FormattingLocale::digitsFor("de"), platform::Digits::latin);
  // Separators change only between digits: "12.5%" gets the Arabic decimal and percent signs and
  // "1,234" the Arabic thousands sign. The colon in "5:30", the Latin word and the full stop after
  // "3" stay as they are.
  EXPECT_EQ(ArabicDigits(ArabicDigits::arabicIndic).localize("12.5% 1,234 Fajr 5:30 3."),
            "١٢٫٥٪ ١٬٢٣٤ Fajr ٥:٣٠ ٣.");
  // The western setting converts the other way, so text that already holds Arabic digits is
  // brought back.
  EXPECT_EQ(ArabicDigits(ArabicDigits::western).localize("١٢٫٥٪"), "12.5%");
  ArabicDigitSetting::apply(ArabicDigits::western);
  EXPECT_EQ(FormattingLocale::digitsFor("ar"), platform::Digits::latin);
}

TEST_F(LanguageManagerTest, TheStoredFormattingLocale) {
  setDeviceLocales({"nl-BE"});
  useStore({});
  platform::testing::FakeHostChannel host(ArabicDigitSetting::kChannel);
  host.answer("readNumberingSystem", "arab");
  await(LanguageManager::applyStoredFormattingLocale());
  EXPECT_EQ(FormattingLocale::defaultLocale(), "nl");
  // The digits follow the host's answer even though the language in effect is Dutch.
  EXPECT_EQ(ArabicDigitSetting::current(), ArabicDigits::arabicIndic);
  // A stored choice now takes precedence over the device's "nl-BE".
  useStore({{"selectedLanguageCode", std::string("tr")}});
  await(LanguageManager::applyStoredFormattingLocale());
  EXPECT_EQ(FormattingLocale::defaultLocale(), "tr");
}

}  // namespace
}  // namespace tessarin
