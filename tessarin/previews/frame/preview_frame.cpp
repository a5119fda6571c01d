/*
 * Gives previews the surroundings the app gives its pages: locale, text direction, typography,
 * services, preference store and device time zone. A view's arguments usually pass through
 * readPreviewOptions, then previewAppOptions, then previewApp, which wraps the page from the
 * inside out. Several functions change state of the whole process (formatting locale, store,
 * device zone), so the last call decides for everything drawn afterwards.
 */
#include "tessarin/previews/frame/preview_frame.h"

#include <cstdlib>

#include "core/errors.h"
#include "core/time_zone.h"
#include "platform/shared_preferences.h"
#include "platform/time_zone_lookup.h"
#include "tessarin/backend/managers/language_manager.h"
#include "tessarin/l10n/arabic_digit_localizations.h"
#include "tessarin/l10n/formatting_locale.h"
#include "tessarin/l10n/localizations_delegate.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/screens/onboarding_kit/onboarding_v9_tokens.h"
#include "tessarin/utils/script_typography.h"
#include "ui/controls/app.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"

namespace tessarin {

const std::vector<ui::Locale>& previewLocales() {
  static const std::vector<ui::Locale> locales = [] {
    std::vector<ui::Locale> out;
    for (const char* code : {"en", "ar", "de", "es", "fr", "it", "nl", "tr"}) out.emplace_back(code);
    return out;
  }();
  return locales;
}

// Room for the phone's status bar at the top (59) and home indicator at the foot (34), set in both
// paddings so that safe areas keep clear of them.
void onPhone(ui::raster::RenderOptions& o) {
  o.view.padding = o.view.viewPadding = ui::EdgeInsets::only(0, 59, 0, 34);
}

// An empty language becomes "not chosen", which lets previewApp follow the device's locales.
PreviewAppOptions previewAppOptions(const PreviewLanguage& l) {
  return {.lang = l.lang.empty() ? std::nullopt : std::optional<std::string>(l.lang), .rtl = l.rtl};
}

void addPhoneView(ui::raster::RenderRegistry& registry, std::string name, std::string description, std::string usage,
                  std::function<ui::WidgetPtr(const std::vector<std::string>&)> build, core::Duration advance) {
  ui::raster::RenderableView v;
  v.name = std::move(name);
  v.description = std::move(description);
  v.optionsUsage = std::move(usage);
  v.build = [build] { return build({}); };
  // The line above must come first: it copies `build`, which is moved away here.
  v.buildWithOptions = std::move(build);
  onPhone(v.defaults);
  v.defaults.advance = advance;
  registry.add(std::move(v));
}

// Made on first use and never destroyed, so the reference stays valid until the process ends, even
// for code that runs during exit.
const OnboardingServices& previewOnboardingServices() {
  static const auto* services = new OnboardingServices(OnboardingServices::process());
  return *services;
}

ui::WidgetPtr previewApp(ui::WidgetPtr home, const PreviewAppOptions& options) {
  // The app's script typography, as its page frame gives it (Arabic without extra spacing).
  std::function<ui::WidgetPtr(ui::BuildContext&, ui::WidgetPtr)> builder =
      [](ui::BuildContext&, ui::WidgetPtr child) -> ui::WidgetPtr { return ScriptTypographyScope(std::move(child)); };
  // rtl wins over pinDirection, which alone pins left to right. With neither, no direction is
  // forced here and the app's own holds. The typography scope stays inside, where it can read the
  // forced direction.
  if (options.rtl || options.pinDirection) {
    ui::TextDirection direction = options.rtl ? ui::TextDirection::rtl : ui::TextDirection::ltr;
    builder = [direction](ui::BuildContext&, ui::WidgetPtr child) -> ui::WidgetPtr {
      return ui::Directionality({.textDirection = direction, .child = ScriptTypographyScope(std::move(child))});
    };
  }
  ui::RouteFactory routes;
  if (options.routePage) {
    auto page = options.routePage;
    // Each named route opens the same page function with its name. The name is copied, as the
    // builder runs after `settings` has gone out of scope.
    routes = [page](const ui::RouteSettings& settings) -> std::unique_ptr<ui::Route> {
      std::string name = settings.name;
      return std::make_unique<ui::NamedPageRoute>([page, name](ui::BuildContext&) { return page(name); }, settings,
                                                  ui::RouteTransition::fadeIn, core::Duration::milliseconds(300));
    };
  }
  // Dates and times formatted in the language drawn, as the app's start-up sets its formatting
  // locale ("12:07 م" in Arabic, not "12:07 PM"): the chosen language, else the device's.
  FormattingLocale::setDefaultLocale(
      options.lang ? *options.lang
                   : AppLocales::resolveEffective(std::nullopt, LanguageManager::platformLocales()).code);
  // The app's language as its language manager tells it: the views that ask it for the
  // direction (the tracker's day arrows) read the language drawn.
  if (options.lang) {
    // A code that AppLocales does not know gets no language manager, though it is still passed to
    // the app as its locale.
    if (auto chosen = AppLocales::byCode(*options.lang)) {
      const std::string code = *options.lang;
      // The manager is told that the device's only locale is the chosen one, so the real device's
      // languages do not show through.
      auto language = std::make_shared<LanguageManager>(chosen, [code] { return std::vector<std::string>{code}; });
      home = ui::ChangeNotifierProvider<LanguageManager>::value(std::move(language), std::move(home));
    }
  }
  // The services the onboarding pages reach, as the app hands them down.
  return OnboardingServices::provide(
      previewOnboardingServices(),
      ui::App({.home = std::move(home),
               .onGenerateRoute = routes,
               .builder = builder,
               .locale = options.lang ? std::optional<ui::Locale>(ui::Locale(*options.lang)) : std::nullopt,
               .supportedLocales = previewLocales(),
               .localizationsDelegates = {ArabicDigitLocalizations::delegate()},
               .debugShowCheckedModeBanner = false}));
}

// Keeps a store that is already there, in contrast to freshPreviewStore, which replaces it every
// time.
void usePreviewStore() {
  if (!platform::SharedPrefs::isInitialized()) platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
}

platform::SharedPreferences& freshPreviewStore() {
  platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
  return platform::SharedPrefs::instance();
}

ui::WidgetPtr onV9Navy(ui::WidgetPtr child) {
  return ui::ColoredBox({.color = OnboardingV9Colors::navy, .child = ui::SafeArea({.child = std::move(child)})});
}

PreviewLanguage readPreviewOptions(const std::vector<std::string>& args, const PreviewOptionReader& own) {
  PreviewLanguage o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&args, &i, a]() -> std::string {
      if (i + 1 >= args.size()) throw core::ArgumentError(a + " needs a value");
      // Moves the loop's own index, so the value is not read again as an option: with "--lang ar
      // --rtl" the index goes from 0 to 1 here and the loop goes on at 2. A second call for the
      // same option would take the next argument too.
      return args[++i];
    };
    if (a == "--rtl") {
      o.rtl = true;
    } else if (a == "--lang") {
      o.lang = value();
      if (!isSupportedLocale(ui::Locale(o.lang))) throw core::ArgumentError("bad language '" + o.lang + "'");
    } else if (!own || !own(a, value)) {
      // The view's own reader comes last, so it is never asked about --rtl or --lang. It returns
      // false for what it does not know, and that ends in the error.
      throw core::ArgumentError("unknown option '" + a + "'");
    }
  }
  return o;
}

std::string usePreviewDeviceZone(double latitude, double longitude) {
  const core::TimeZone* zone = nullptr;
  // TZ comes first, with the leading colon that POSIX allows cut off: ":Europe/Paris" is looked up
  // as "Europe/Paris". An unset, empty or unknown TZ leaves the choice to the coordinates.
  if (const char* tz = std::getenv("TZ"); tz && *tz) zone = core::TimeZone::find(tz[0] == ':' ? tz + 1 : tz);
  if (!zone) zone = &platform::TimeZoneLookup::zoneAt(latitude, longitude);
  core::TimeZone::setDevice(*zone);
  return zone->name();
}

}  // namespace tessarin
