/*
 * Creates the catalogue object for a locale and offers it to the view kit through two delegates.
 * Both accept the same languages and finish loading at once; they differ only for Arabic, where
 * the second gives the variant that rewrites digits. Both paths end in lookupAppLocalizations for
 * the other languages, which throws for a language outside the catalogue, so isSupported has to be
 * asked first.
 */
#include "tessarin/l10n/localizations_delegate.h"

#include "core/errors.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/l10n/generated/app_localizations_languages.h"
#include "ui/foundation/locale.h"
#include "ui/widgets/localizations.h"

namespace tessarin {

namespace {

class AppLocalizationsDelegate final : public ui::LocalizationsDelegate<AppLocalizations> {
 public:
  bool isSupported(const ui::Locale& locale) const override { return isSupportedLocale(locale); }
  runtime::Future<std::shared_ptr<AppLocalizations>> load(const ui::Locale& locale) const override {
    return runtime::Future<std::shared_ptr<AppLocalizations>>::value(lookupAppLocalizations(locale));
  }
  bool shouldReload(const ui::LocalizationsDelegateBase&) const override { return false; }
};

class ArabicDigitLocalizationsDelegate final : public ui::LocalizationsDelegate<AppLocalizations> {
 public:
  bool isSupported(const ui::Locale& locale) const override {
    // Asks the plain delegate, so the two can never disagree about the supported languages.
    return appLocalizationsDelegate()->isSupported(locale);
  }
  runtime::Future<std::shared_ptr<AppLocalizations>> load(const ui::Locale& locale) const override {
    return runtime::Future<std::shared_ptr<AppLocalizations>>::value(ArabicDigitLocalizations::load(locale));
  }
  // A change of the digit setting needs no reload, since the variant applies the setting when a
  // text is read.
  bool shouldReload(const ui::LocalizationsDelegateBase&) const override { return false; }
};

}  // namespace

bool isSupportedLocale(const ui::Locale& locale) {
  return l10n::languageOfCode(locale.languageCode()).has_value();
}

std::shared_ptr<AppLocalizations> lookupAppLocalizations(const ui::Locale& locale) {
  auto language = l10n::languageOfCode(locale.languageCode());
  // Checked before the switch, which dereferences the optional.
  if (!language) {
    throw core::StateError(
        "AppLocalizations.delegate failed to load unsupported locale \"" + locale.toString() +
        "\". The catalogue has the languages ar, de, en, es, fr, it, nl and tr only; a locale "
        "reaches this lookup only when it was not checked with isSupported first.");
  }
  switch (*language) {
    case l10n::Language::ar:
      return std::make_shared<AppLocalizationsAr>();
    case l10n::Language::de:
      return std::make_shared<AppLocalizationsDe>();
    case l10n::Language::en:
      return std::make_shared<AppLocalizationsEn>();
    case l10n::Language::es:
      return std::make_shared<AppLocalizationsEs>();
    case l10n::Language::fr:
      return std::make_shared<AppLocalizationsFr>();
    case l10n::Language::it:
      return std::make_shared<AppLocalizationsIt>();
    case l10n::Language::nl:
      return std::make_shared<AppLocalizationsNl>();
    case l10n::Language::tr:
      return std::make_shared<AppLocalizationsTr>();
  }
  // Reached only by a value outside the enumeration, as the switch returns for all eight
  // languages.
  return std::make_shared<AppLocalizationsEn>();
}

std::shared_ptr<AppLocalizations> lookupAppLocalizations(std::string_view locale) {
  return lookupAppLocalizations(ui::Locale::parse(std::string(locale)));
}

std::shared_ptr<const ui::LocalizationsDelegateBase> appLocalizationsDelegate() {
  // Made at the first call and shared from then on, so callers get the same delegate object every
  // time.
  static const auto d = std::make_shared<AppLocalizationsDelegate>();
  return d;
}

const AppLocalizations* AppLocalizations::of(ui::BuildContext& context) {
  // The result is null where no scope provides a catalogue, so callers have to allow for that.
  return ui::Localizations::of<AppLocalizations>(context);
}

std::shared_ptr<const ui::LocalizationsDelegateBase> ArabicDigitLocalizations::delegate() {
  static const auto d = std::make_shared<ArabicDigitLocalizationsDelegate>();
  return d;
}

std::shared_ptr<AppLocalizations> ArabicDigitLocalizations::load(const ui::Locale& locale) {
  // Only the language code decides, so "ar" with any region gets the variant. An unsupported
  // locale goes on to the lookup and throws there.
  if (locale.languageCode() == "ar") return std::make_shared<ArabicDigitLocalizations>();
  return lookupAppLocalizations(locale);
}

}  // namespace tessarin
