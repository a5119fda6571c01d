/*
 * Draws the bottom sheet that welcomes the user to a country and runs the steps that turn
 * autopilot on from it. build() reads the manager, picks texts and height, and passes them to the
 * title and the two cards; the button is added while autopilot is off. A tap runs
 * enableAutopilot(), which reaches handlePermissionGranted() once background location is granted.
 * The state object keeps no copy of the autopilot setting, so a change goes to the manager first
 * and setState() follows.
 */
#include "tessarin/components/campaigns/welcome_new_country_modal.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

#include "platform/atomic_file.h"
#include "platform/http.h"
#include "platform/permissions.h"
#include "platform/settings.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/components/settings/always_on_location_info_modal.h"
#include "tessarin/l10n/catalogue_method_names.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localized_text.h"
#include "tessarin/services/location/zandrel_location_manager.h"
#include "tessarin/utils/country_helpers.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/shared_components.h"
#include "tessarin/widgets/view_helpers.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/cached_network_image.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

double welcomeSize(double v) { return Dimensions::dynamicSizeOf(v); }

constexpr ui::Color kWhite{0xFFFFFFFF};
constexpr ui::Color kWelcomeCard{0xFF0B2F57};

// Changes the first match alone and leaves later ones as they are. An empty search text has to
// return early: find("") matches at position 0, so the replacement would be put in front of the
// whole text. Text without a match comes back unchanged.
std::string replaceFirst(std::string text, const std::string& what, const std::string& with) {
  if (what.empty()) return text;
  if (auto at = text.find(what); at != std::string::npos) text.replace(at, what.size(), with);
  return text;
}

ui::TextStyle poppins(double size, ui::FontWeight w, ui::Color c) {
  return ui::TextStyle{.color = c, .fontSize = size, .fontWeight = w, .fontFamily = "Poppins"};
}

class WelcomeNewCountryState : public ui::State<WelcomeNewCountryModal> {
 public:
  ZandrelLocationManager location;

  std::string displayName(const AppLocalizations& l10n) const {
    return displayCountryName(widget().countryName, widget().countryCode.value_or(""), l10n);
  }
  std::optional<std::string> displayCode() const {
    std::string code = displayCountryCode(widget().countryCode.value_or(""), widget().countryName);
    if (code.empty()) return std::nullopt;
    return code;
  }

  // Acts on the status as it stands and requests no permission itself: permanently denied leads to
  // the app's system settings, granted switches the in-app permission on, and other statuses do
  // neither. The location refresh is started in all cases and not awaited, so the caller goes on
  // without a position.
  runtime::Future<void> automaticLocation(PrayerTimeManager& m) {
    auto status = co_await platform::Permissions::status(platform::Permission::location);
    if (status == platform::PermissionStatus::permanentlyDenied) {
      (void)co_await platform::Permissions::openAppSettings();
    } else if (status == platform::PermissionStatus::granted) {
      location.toggleInAppLocationPermission(m, true);
    }
    runtime::unawaited(m.getLocation(), "location refresh");
  }

  // The manager comes first because build() takes the switch, the description and the height from
  // it. The stored write is not awaited, so the redraw does not depend on its finishing.
  void handlePermissionGranted(PrayerTimeManager& m) {
    m.setAutoPilot(true);
    runtime::unawaited(platform::SharedPrefs::instance().setBool("autoPilot", true), "autopilot");
    if (mounted()) setState();
  }

  // Three settings are switched on in turn: in-app location, automatic method change and, last,
  // autopilot. Autopilot alone depends on the background permission, so a user who refuses it
  // keeps the other two. Without a manager the tap does nothing. The context argument is read
  // before the first wait and not after it; later steps ask the state for its own context.
  runtime::Future<void> enableAutopilot(ui::BuildContext& context) {
    auto alive = lifetime();
    auto* found = ui::maybeRead<PrayerTimeManager>(context);
    if (!found) co_return;
    // The manager outlives the sheet (the app's); the steps after a wait use it without the sheet.
    PrayerTimeManager& m = *found;
    location.toggleInAppLocationPermission(m, true);
    co_await automaticLocation(m);
    m.setAutoMethodChange(true);
    auto always = co_await platform::Permissions::status(platform::Permission::locationAlways);
    if (always == platform::PermissionStatus::granted) {
      // Read again instead of assumed: the setting was turned on before a wait, and something else
      // may have turned it off while the status was pending.
      if (m.autoMethodChange()) handlePermissionGranted(m);
      co_return;
    }
    // The token is tested first because mounted() is a call on the state itself, which must still
    // exist to answer.
    if (alive.expired() || !mounted()) co_return;
    co_await ui::showModalBottomSheet(this->context(), {.builder = [](ui::BuildContext&) -> ui::WidgetPtr {
                                                          return AlwaysOnLocationInfoModal();
                                                        },
                                                        .backgroundColor = ui::Colors::transparent,
                                                        .elevation = 0.0,
                                                        .isScrollControlled = true});
    // Asked a second time because the answer may have changed while the information sheet was
    // open. If it is still not granted, autopilot stays as it was.
    auto again = co_await platform::Permissions::status(platform::Permission::locationAlways);
    if (again == platform::PermissionStatus::granted) handlePermissionGranted(m);
  }

  // titlePrefix() has taken the name out of the welcome text, so the name is added here as its own
  // span, followed by a space and the flag if there is a code.
  ui::WidgetPtr title(const AppLocalizations& l10n, const std::string& name, bool article) {
    const std::string prefix =
        WelcomeNewCountryModal::titlePrefix(l10n.welcomeToNewCountry(name), name, article);
    const ui::TextStyle style = poppins(welcomeSize(24), ui::FontWeight::w600, kWhite);
    std::vector<ui::InlineSpanPtr> spans{ui::textSpan(prefix, style), ui::textSpan(name, style)};
    if (auto code = displayCode()) {
      spans.push_back(ui::textSpan(" ", style));
      auto url = WelcomeNewCountryModal::flagUrl(code);
      auto client = url ? WelcomeNewCountryModal::flagClient() : std::nullopt;
      // Tests the optional, not the pointer in it: an empty optional means no flag, while a null
      // pointer inside is a valid answer and the flag is still drawn.
      if (client) {
        spans.push_back(ui::widgetSpan(
            ui::Padding({.padding = ui::EdgeInsets::only(4, 0, 0, 0),
                         .child = ui::CachedNetworkImage({.url = *url, .width = welcomeSize(32), .height = welcomeSize(24), .client = *client})}),
            ui::PlaceholderAlignment::middle));
      }
    }
    return ui::Semantics(
        {.header = true, .child = ui::Text::rich(ui::textSpan("", style, std::move(spans)))});
  }

  ui::WidgetPtr methodCard(const AppLocalizations& l10n, PrayerTimeManager* m) {
    std::string method;
    if (m) {
      // The shared pointer owns nothing: built from an empty owner and the address of l10n, it
      // deletes nothing and does not keep l10n alive. The names object must therefore not be kept
      // beyond this call.
      CatalogueMethodNames names(std::shared_ptr<const AppLocalizations>(std::shared_ptr<void>(), &l10n));
      method = m->getParamAsString(names, l10n.localeName).value_or("");
    }
    const bool on = m && m->autoPilot();
    ui::WidgetPtr toggle = ZandrelSwitch(
        {.value = on,
         .onChanged = [this, m](bool v) {
           // Without a manager the switch is still drawn, shown off, and a change to it is
           // ignored. Otherwise it writes the same stored key as handlePermissionGranted(), but
           // asks for no permission.
           if (!m) return;
           m->setAutoPilot(v);
           runtime::unawaited(platform::SharedPrefs::instance().setBool("autoPilot", v), "autopilot");
           if (mounted()) setState();
         },
         .label = l10n.autopilotBadge()});
    return ui::Container(
        {.padding = ui::EdgeInsetsDirectional::only(welcomeSize(16), welcomeSize(10), welcomeSize(12), welcomeSize(10)),
         .decoration = ui::BoxDecoration{.color = kWelcomeCard, .borderRadius = ui::BorderRadius::circular(welcomeSize(12))},
         .height = welcomeSize(67),
         .child = ui::Row(
             {.children = {
                  ui::Expanded(
                      {.child = ui::Column(
                           {.children = {ui::Text(localeUpperCase(l10n.calculationMethod(), l10n.localeName),
                                                  {.style = ui::TextStyle{.color = kWhite.withOpacity(0.5),
                                                                          .fontSize = welcomeSize(10),
                                                                          .letterSpacing = 1,
                                                                          .fontFamily = "Poppins"},
                                                   .overflow = ui::TextOverflow::ellipsis,
                                                   .maxLines = 1}),
                                         ui::SizedBox({.height = welcomeSize(4)}),
                                         ui::Text(method,
                                                  {.style = poppins(welcomeSize(14), ui::FontWeight::w500, kWhite),
                                                   .overflow = ui::TextOverflow::ellipsis,
                                                   .maxLines = 1})},
                            .mainAxisAlignment = ui::MainAxisAlignment::center,
                            .crossAxisAlignment = ui::CrossAxisAlignment::start})}),
                  ui::Column({.children = {ui::Text(l10n.autopilotBadge(),
                                                    {.style = poppins(welcomeSize(9), ui::FontWeight::w600,
                                                                      ZandrelColor::peach)}),
                                           ui::SizedBox({.height = welcomeSize(4)}), toggle},
                              .mainAxisAlignment = ui::MainAxisAlignment::center})}})});
  }

  // A missing manager counts as Shafi and shows the earlier Asr; with a manager, a madhab other
  // than shafi shows the later one. The height of 67 is a minimum here, so a label that wraps can
  // make the card grow.
  ui::WidgetPtr madhabCard(const AppLocalizations& l10n, PrayerTimeManager* m) {
    const bool shafi = !m || m->madhab() == mirvex::Madhab::shafi;
    return ui::Container(
        {.padding = ui::EdgeInsets::symmetric(welcomeSize(16), welcomeSize(12)),
         .decoration = ui::BoxDecoration{.color = kWelcomeCard, .borderRadius = ui::BorderRadius::circular(welcomeSize(12))},
         .constraints = ui::BoxConstraints{0, ui::kInfinity, welcomeSize(67), ui::kInfinity},
         .child = ui::Row(
             {.children = {
                  ui::Expanded({.child = ui::Text(l10n.madhabAsrTime(),
                                                  {.style = poppins(welcomeSize(14), ui::FontWeight::w500, kWhite)})}),
                  ui::SizedBox({.width = welcomeSize(8)}),
                  ui::Text(shafi ? l10n.earlierAsr() : l10n.laterAsr(),
                           {.style = poppins(welcomeSize(14), ui::FontWeight::w500, kWhite.withOpacity(0.6))})}})});
  }

  ui::WidgetPtr enableButton(ui::BuildContext& context, const AppLocalizations& l10n) {
    ui::BuildContext* c = &context;
    auto tap = [this, c] { runtime::unawaited(enableAutopilot(*c), "autopilot"); };
    return labelledTapTarget(
        l10n.enableAutopilot(), tap,
        ui::Container(
            {.alignment = ui::Alignment::center(),
             .decoration = ui::BoxDecoration{.color = ZandrelColor::coral,
                                             .borderRadius = ui::BorderRadius::circular(welcomeSize(12))},
             .width = ui::kInfinity,
             .height = welcomeSize(56),
             .child = ui::Text(l10n.enableAutopilot(),
                               {.style = poppins(welcomeSize(17), ui::FontWeight::w600, ZandrelColor::navy)})}));
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    auto* m = ui::maybeWatch<PrayerTimeManager>(context);
    const std::string name = displayName(l10n);
    const bool article = WelcomeNewCountryModal::usesEnglishArticle(l10n.localeName, name);
    const bool autoPilot = m && m->autoPilot();
    std::string description = autoPilot ? l10n.welcomeToNewCountryDescription(name)
                                        : l10n.welcomeToNewCountryDescriptionWithAutopilot(name);
    // Only the first mention gets the article: with the name "Gambia", "Gambia and Gambia" becomes
    // "the Gambia and Gambia".
    if (article) description = replaceFirst(description, name, "the " + name);
    ui::WidgetList column{
        title(l10n, name, article),
        ui::SizedBox({.height = welcomeSize(12)}),
        ui::Text(description, {.style = poppins(welcomeSize(14), ui::FontWeight::w400, kWhite.withOpacity(0.5))}),
        ui::SizedBox({.height = welcomeSize(20)}),
        methodCard(l10n, m),
        ui::SizedBox({.height = welcomeSize(12)}),
        madhabCard(l10n, m)};
    if (!autoPilot) {
      column.push_back(ui::SizedBox({.height = welcomeSize(24)}));
      column.push_back(enableButton(context, l10n));
    }
    const auto& mq = ui::MediaQuery::of(context);
    // The fraction applies to the height left between the insets: 800 high with 40 above and 20
    // below leaves 740, so the sheet is 488.4 with autopilot off and 381.1 with it on and no
    // article. Content that needs more scrolls inside.
    const double height = WelcomeNewCountryModal::heightFraction(autoPilot, article) *
                          (mq.size.height - mq.padding.top - mq.padding.bottom);
    return ScreenshotScope(
        {.labels = {{"sheet", "welcome_new_country"}},
         .child = ui::Container(
             {.decoration = ui::BoxDecoration{.color = ZandrelColor::sheetNavy,
                                              .borderRadius = ui::BorderRadius::vertical(
                                                  ui::Radius::circular(welcomeSize(15)), ui::Radius())},
              .width = ui::kInfinity,
              .height = height,
              .child = ui::SingleChildScrollView(
                  {.padding = ui::EdgeInsets::only(welcomeSize(24), welcomeSize(28), welcomeSize(24), welcomeSize(24)),
                   .child = ui::Column({.children = std::move(column),
                                        .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})})});
  }
};

}  // namespace

// "GB" becomes "gb" and ends the address as "/32x24/gb.png", while "G1" stops at the digit and a
// three-letter code stops at the length test. Since nothing but a to z gets through, a code cannot
// add a slash or a dot to the path.
std::optional<std::string> WelcomeNewCountryModal::flagUrl(const std::optional<std::string>& code) {
  if (!code || code->size() != 2) return std::nullopt;
  std::string c = *code;
  for (auto& ch : c) {
    // The cast is needed because tolower() is undefined for negative values other than EOF, and a
    // plain char may be negative for bytes above 127.
    ch = char(std::tolower(static_cast<unsigned char>(ch)));
    if (ch < 'a' || ch > 'z') return std::nullopt;
  }
  std::string base = platform::Settings::get(kFlagServiceSetting);
  while (!base.empty() && base.back() == '/') base.pop_back();
  if (base.empty()) return std::nullopt;
  return base + "/32x24/" + c + ".png";
}

std::optional<std::shared_ptr<platform::HttpClient>> WelcomeNewCountryModal::flagClient() {
  std::string file = platform::Settings::get(kFlagCertificateSetting);
  if (file.empty()) return std::shared_ptr<platform::HttpClient>();
  // One client per certificate file, read once.
  static std::mutex mutex;
  // Failures are stored as well, as a null client. A file that could not be used is therefore not
  // read again while the program runs, and a certificate replaced under the same path is not
  // noticed.
  static std::map<std::string, std::shared_ptr<platform::HttpClient>> clients;
  // Held during the file read too, so two callers with the same path cannot both build a client;
  // the second waits and finds the entry.
  std::lock_guard lock(mutex);
  auto it = clients.find(file);
  if (it == clients.end()) {
    std::shared_ptr<platform::HttpClient> client;
    try {
      auto pem = platform::readWholeFile(file);
      if (pem && pem->text.find("-----BEGIN CERTIFICATE-----") != std::string::npos)
        client = std::make_shared<platform::CurlHttpClient>(platform::CurlHttpClient::Options{.pinnedPem = pem->text});
    } catch (...) {
      // Unreadable: no flag rather than a flag over a connection nobody checked.
    }
    it = clients.emplace(file, client).first;
  }
  if (!it->second) return std::nullopt;
  return it->second;
}

// An exact, case-sensitive match on both arguments: "en" passes, a longer tag such as "en_GB" does
// not. The name is compared as shown to the user, so a change of spelling in the country names
// must be made in this list as well.
bool WelcomeNewCountryModal::usesEnglishArticle(const std::string& languageCode,
                                                const std::string& displayName) {
  static const char* const kNames[] = {"Bahamas",
                                       "Gambia",
                                       "Netherlands",
                                       "Philippines",
                                       "United Arab Emirates",
                                       "United Kingdom",
                                       "United States",
                                       "Czech Republic",
                                       "Republic of the Congo",
                                       "Democratic Republic of the Congo",
                                       "Central African Republic",
                                       "Dominican Republic"};
  if (languageCode != "en") return false;
  return std::any_of(std::begin(kNames), std::end(kNames), [&](const char* n) { return displayName == n; });
}

// A name with a space starts on a new line: from "Welcome to United States" with the article comes
// "Welcome to the" and a line break, from "Welcome to Gambia" comes "Welcome to the ", and from
// "Welcome to France" without it comes "Welcome to ". If the welcome does not contain the name, it
// is returned unchanged.
std::string WelcomeNewCountryModal::titlePrefix(const std::string& welcome, const std::string& name,
                                                bool article) {
  const bool blank = name.find(' ') != std::string::npos;
  const std::string with = article ? (blank ? "the\n" : "the ") : (blank ? "\n" : "");
  return replaceFirst(welcome, name, with);
}

double WelcomeNewCountryModal::heightFraction(bool autoPilot, bool article) {
  if (!autoPilot) return 0.66;
  return article ? 0.52 : 0.515;
}

std::unique_ptr<ui::StateBase> WelcomeNewCountryModal::createState() const {
  return std::make_unique<WelcomeNewCountryState>();
}

// Name and code are taken by value and copied into the builder, so they do not depend on the
// caller's strings once the sheet is open.
runtime::Future<void> showWelcomeNewCountryModal(ui::BuildContext& context, std::string countryName,
                                                 std::optional<std::string> countryCode) {
  co_await ui::showModalBottomSheet(
      context, {.builder = [countryName, countryCode](ui::BuildContext&) -> ui::WidgetPtr {
                  return WelcomeNewCountryModal(countryName, countryCode);
                },
                .backgroundColor = ui::Colors::transparent,
                .elevation = 0.0,
                .isScrollControlled = true,
                .routeSettings = {.name = "WelcomeNewCountryModal"}});
}

}  // namespace tessarin
