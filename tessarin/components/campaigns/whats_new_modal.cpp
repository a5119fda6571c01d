/*
 * Draws the release-notes sheet: a header with the running version, optional warning banners, then
 * one card for each entry of a fixed list, grouped under version headings. build() turns the whole
 * list into one flat sequence of rows, which a list view shows as they scroll into view. An
 * entry's Control value decides what entry() adds to its card: a switch, a button that opens
 * another sheet, or sample chips. The running version is filled in later by a task that
 * initState() starts. Grouping and one wide gap depend on the order of the list, so its rows
 * cannot be moved freely.
 */
#include "tessarin/components/campaigns/whats_new_modal.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/civil.h"
#include "platform/device.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/components/fasting_tracker_modal/fasting_tracker_modal.h"
#include "tessarin/components/settings/notifications_bottom_sheet.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/environment_manager.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/frames.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/shared_components.h"
#include "tessarin/widgets/view_helpers.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

double whatsNewSize(double v) { return Dimensions::dynamicSizeOf(v); }

using Text = std::string (AppLocalizations::*)() const;

// asset, assetTinted and svg need a file name; glyph and glyphOutlined are drawn from a font and
// need none. assetTinted and the two glyph kinds are given the accent colour, while asset and svg
// are drawn without it.
enum class Icon { asset, assetTinted, svg, glyph, glyphOutlined };
// autoDetect puts a switch beside the heading; the others, apart from none, add something below
// the body text. A new value needs its own case in entry(), as the default there adds nothing.
enum class Control { none, autoDetect, setMessage, enableNotification, shawwal, reasons };

// The texts are pointers to member functions of AppLocalizations, so the table holds no translated
// string and a build calls them on the language in use. title may be null, but body is called
// without a test and has to be set.
struct Entry {
  const char* version;
  Icon icon;
  // Null for the two glyph kinds, whose case in icon() does not read it; the other kinds hand it
  // to an image widget and need a path.
  const char* asset;
  Text title;  // null: "Apple Watch", not translated
  Text body;
  Control control = Control::none;
};

using L = AppLocalizations;
constexpr const char* kWidgets = "whatsnew/widgets_whatsnew_icon.webp";

// Entries of one version must stand together, since build() compares an entry only with the one
// before it; a version split in two would get its heading twice.
const std::vector<Entry>& entries() {
  // Built on the first call and kept for the rest of the program, so references to its elements
  // stay valid after the call.
  static const std::vector<Entry> e{
      {"v3.1.7", Icon::assetTinted, "Icon_stars.png", &L::whatsNewNewThemesTitle, &L::whatsNewNewThemesBody},
      {"v3.1.7", Icon::asset, kWidgets, &L::whatsNewStreakWidgetTitle, &L::whatsNewStreakWidgetBody},
      {"v3.1.7", Icon::asset, "whatsnew/ramadan.webp", &L::whatsNewRamadanSurpriseTitle,
       &L::whatsNewRamadanSurpriseBody},
      {"v3.1.6", Icon::asset, kWidgets, &L::whatsNewWidgetOptimisationsTitle,
       &L::whatsNewBlankWidgetsFixBody},
      {"v3.1.5", Icon::assetTinted, "Icon_stars.png", &L::whatsNewPrayerPageDesignTitle,
       &L::whatsNewPrayerPageDesignBody},
      {"v3.1.5", Icon::assetTinted, "whatsnew/calendar.webp", &L::whatsNewHijriDesignTitle,
       &L::whatsNewHijriDesignBody},
      {"v3.1.5", Icon::asset, kWidgets, &L::whatsNewWidgetOptimisationsTitle, &L::whatsNewWidgetLoadingBody},
      {"v3.1.5", Icon::svg, "widget_icon.svg", &L::whatsNewOnboardingImprovementsTitle,
       &L::whatsNewOnboardingEnhancementsBody},
      {"v3.1.5", Icon::glyph, nullptr, &L::whatsNewPerformanceTitle, &L::whatsNewPerformanceBody},
      {"v3.1.3", Icon::asset, kWidgets, &L::whatsNewWidgetOptimisationsTitle,
       &L::whatsNewWidgetStateUpdatesBody},
      {"v3.1.2", Icon::asset, "qibla_icon.png", &L::whatsNewQiblaImprovementsTitle,
       &L::whatsNewQiblaPerformanceBody},
      {"v3.1.2", Icon::svg, "widget_icon.svg", &L::whatsNewOnboardingOptimisationsTitle,
       &L::whatsNewOnboardingEnhancementsBody},
      {"v3.1.1", Icon::assetTinted, "applewatch_icon.png", &L::whatsNewWatchOptimisationsTitle,
       &L::whatsNewWatchOptimisationsBody},
      {"v3.1.1", Icon::glyph, nullptr, &L::whatsNewPerformanceTitle, &L::whatsNewPerformanceBody},
      {"v3.1.0", Icon::svg, "widget_icon.svg", &L::whatsNewOnboardingImprovementsTitle,
       &L::whatsNewOnboardingCustomisationBody},
      {"v3.1.0", Icon::assetTinted, "applewatch_icon.png", nullptr, &L::whatsNewWatchFeaturesBody},
      {"v3.1.0", Icon::asset, kWidgets, &L::whatsNewNewWidgetsTitle, &L::whatsNewNewWidgetsBody},
      {"v3.1.0", Icon::assetTinted, "whatsnew/additional_prayer_times.webp", &L::whatsNewAdditionalTimesTitle,
       &L::whatsNewAdditionalTimesBody},
      {"v3.1.0", Icon::assetTinted, "whatsnew/bell.webp", &L::onboardingPrayerReminders,
       &L::whatsNewPrayerRemindersBody},
      {"v3.1.0", Icon::assetTinted, "whatsnew/shortcuts.webp", &L::onboardingShortcuts,
       &L::whatsNewShortcutsBody},
      {"v3.0.5", Icon::glyph, nullptr, &L::whatsNewPerformanceTitle, &L::whatsNewPerformanceBody},
      {"v3.0.5", Icon::svg, "widget_icon.svg", &L::whatsNewOnboardingImprovementsTitle,
       &L::whatsNewOnboardingGeneralBody},
      {"v3.0.4", Icon::asset, "qibla_icon.png", &L::whatsNewQiblaOptimisationsTitle,
       &L::whatsNewQiblaFunctionalityBody},
      {"v3.0.4", Icon::assetTinted, "whatsnew/additional_prayer_times.webp",
       &L::whatsNewPrayerTimeOptimisationsTitle, &L::whatsNewPrayerTimeOptimisationsBody},
      {"v3.0.4", Icon::glyph, nullptr, &L::whatsNewPerformanceTitle,
       &L::whatsNewNotificationsWidgetsDependenciesBody},
      {"v3.0.1", Icon::glyph, nullptr, &L::whatsNewFastingOptimisationsTitle,
       &L::whatsNewFastingOptimisationsBody},
      {"v3.0.0", Icon::assetTinted, "whatsnew/calendar.webp", &L::whatsNewDynamicHijriTitle,
       &L::whatsNewDynamicHijriBody},
      {"v3.0.0", Icon::assetTinted, "whatsnew/calendar.webp", &L::whatsNewHijriOffsetTitle,
       &L::whatsNewHijriOffsetBody},
      {"v3.0.0", Icon::asset, "whatsnew/ramadan.webp", &L::whatsNewRamadanPageTitle,
       &L::whatsNewRamadanPageBody},
      {"v2.3.7", Icon::svg, "widget_icon.svg", &L::whatsNewFastingWidgetsTitle,
       &L::whatsNewFastingWidgetsBody},
      {"v2.3.6", Icon::asset, "Icon_stars.png", &L::whatsNewStreakBadgesTitle, &L::whatsNewStreakBadgesBody},
      {"v2.3.0", Icon::glyphOutlined, nullptr, &L::whatsNewBugFixesTitle, &L::whatsNewBugFixesBody},
      {"v2.2.17", Icon::asset, "qibla_icon.png", &L::whatsNewQiblaCalibrationTitle,
       &L::whatsNewQiblaCalibrationBody},
      {"v2.2.17", Icon::assetTinted, "Icon_map.png", &L::whatsNewImprovedAutoDetectTitle,
       &L::whatsNewImprovedAutoDetectBody, Control::autoDetect},
      {"v2.2.17", Icon::assetTinted, "icon_settings.png", &L::whatsNewAngleRuleTitle,
       &L::whatsNewAngleRuleBody},
      {"v2.2.17", Icon::assetTinted, "Icon_stars.png", &L::whatsNewTrackerTutorialsTitle,
       &L::whatsNewTrackerTutorialsBody},
      {"v2.2.14", Icon::assetTinted, "icon_settings.png", &L::whatsNewNotificationOptimisationsTitle,
       &L::whatsNewNotificationOptimisationsBody},
      {"v2.2.13", Icon::assetTinted, "Icon_stars.png", &L::whatsNewDesignOtherTweaksTitle,
       &L::whatsNewDesignSpacingBody},
      {"v2.2.13", Icon::assetTinted, "icon_settings.png", &L::whatsNewAppOptimisationsTitle,
       &L::whatsNewTestNotificationsAdhanBody},
      {"v2.2.13", Icon::assetTinted, "Icon_map.png", &L::whatsNewAutoDetectImprovementsTitle,
       &L::whatsNewAutoDetectImprovementsBody},
      {"v2.2.13", Icon::assetTinted, "smartphone.png", &L::whatsNewCustomNotificationsTitle,
       &L::whatsNewCustomNotificationsBody, Control::setMessage},
      {"v2.2.13", Icon::assetTinted, "sunrise.png", &L::whatsNewSunriseThemeTitle,
       &L::whatsNewSunriseThemeBody},
      {"v2.2.13", Icon::assetTinted, "moon_icon.png", &L::whatsNewWhiteDaysNotificationsTitle,
       &L::whatsNewWhiteDaysNotificationsBody, Control::enableNotification},
      {"v2.2.13", Icon::assetTinted, "Fasting_icon.png", &L::onboardingSunnahFasts,
       &L::whatsNewSunnahFastsBody, Control::shawwal},
      {"v2.2.11", Icon::assetTinted, "smartphone.png", &L::whatsNewLockScreenWidgetTitle,
       &L::whatsNewLockScreenWidgetBody},
      {"v2.2.11", Icon::assetTinted, "donate.png", &L::whatsNewMyTenNightsTitle, &L::whatsNewMyTenNightsBody},
      {"v2.2.11", Icon::assetTinted, "Fasting_icon.png", &L::whatsNewFastingTrackerTitle,
       &L::whatsNewFastingTrackerBody, Control::reasons},
      {"v2.2.11", Icon::assetTinted, "christmas-stars.png", &L::whatsNewDesignTweaksTitle,
       &L::whatsNewDesignTweaksBody},
      {"v2.2.11", Icon::glyphOutlined, nullptr, &L::whatsNewAppOptimisationsTitle,
       &L::whatsNewRegularUpdatesBody},
  };
  return e;
}

// Used for version lines, card headings, tinted images and glyphs alike, so a change here
// recolours them together.
constexpr ui::Color kAccent = ZandrelColor::peach;
constexpr ui::Color kCardFill{0xFF0B2F57};

class WhatsNewModalState : public ui::State<WhatsNewModal> {
 public:
  // Empty until the package information is read; until then build() shows a bare "v" where the
  // number goes.
  std::optional<std::string> version;
  bool showAnalyticsWarning = false;

  // The warning flag is known at once and set directly, ahead of the first build. The version
  // comes later, so it goes through setState() to have the sheet drawn again.
  void initState() override {
    showAnalyticsWarning = EnvironmentManager::instance().isStaging();
    auto alive = lifetime();
    // State pointer and token are passed as arguments, not captured: a coroutine keeps its
    // parameters in its own frame, while captures live in the lambda object, which is destroyed at
    // the end of this statement, before the body resumes.
    runtime::unawaited(
        [](WhatsNewModalState* self, std::weak_ptr<void> alive) -> runtime::Future<void> {
          co_await runtime::delay(core::Duration::zero());  // the platform answers on a later turn
          // The sheet may have been closed during the wait. The token has to be tested first,
          // because self->mounted() goes through a pointer that is only good while the state
          // exists.
          if (alive.expired() || !self->mounted()) co_return;
          self->setState([&] { self->version = platform::Device::info().appVersion; });
        }(this, alive),
        "package information");
  }

  void showBottomSheet(ui::WidgetBuilder builder) {
    runtime::unawaited(ui::showModalBottomSheet(context(), {.builder = std::move(builder),
                                                            .backgroundColor = ui::Colors::transparent,
                                                            .elevation = 0.0,
                                                            .isScrollControlled = true}),
                       "what's new sheet");
  }

  // Large screens get a side padding of 23 as it stands, smaller ones 16 put through
  // whatsNewSize(). The same split between plain and scaled numbers is used for several font sizes
  // in this class.
  ui::WidgetPtr updateBanner(ui::WidgetPtr column, bool large) {
    return ui::Container(
        {.padding = ui::EdgeInsets::only(large ? 23 : whatsNewSize(16), whatsNewSize(12), large ? 23 : whatsNewSize(16), whatsNewSize(15)),
         .decoration =
             ui::BoxDecoration{.color = kCardFill, .borderRadius = ui::BorderRadius::circular(whatsNewSize(10))},
         .width = ui::kInfinity,
         .margin = ui::EdgeInsets::symmetric(whatsNewSize(25), 0),
         .child = std::move(column)});
  }
  // Expanded takes up the width left over, which pushes a switch that follows to the far end. The
  // result therefore has to go straight into a row, as entry() does.
  ui::WidgetPtr updateSubHeading(const std::string& text, bool large) {
    return ui::Expanded({.child = ui::Text(text, {.style = ui::TextStyle{.color = kAccent,
                                                                         .fontSize = large ? 19 : whatsNewSize(16),
                                                                         .fontWeight = ui::FontWeight::w600,
                                                                         .fontFamily = "Poppins"}})});
  }
  ui::WidgetPtr updateMessage(const std::string& text) {
    return ui::Text(text, {.style = ui::TextStyle{.color = ui::Color(0xFFFFFFFF).withOpacity(0.45),
                                                  .fontSize = whatsNewSize(12),
                                                  .fontFamily = "Poppins"}});
  }
  // A chip for show: it has no tap handler, so touching it selects nothing. Its height is 30 + 10
  // / 1.4, about 37.14, before scaling. The padding at its end keeps neighbouring chips in a row
  // apart.
  ui::WidgetPtr missedPrayerOption(const std::string& label, const std::string& image) {
    return ui::Padding(
        {.padding = ui::EdgeInsetsDirectional::only(0, 0, whatsNewSize(15), 0),
         .child = ui::Container(
             {.padding = ui::EdgeInsets::symmetric(whatsNewSize(10), 0),
              .decoration = ui::BoxDecoration{.color = ZandrelColor::navy,
                                              .border = ui::Border::all(ZandrelColor::coral, 1),
                                              .borderRadius = ui::BorderRadius::circular(whatsNewSize(8))},
              .height = whatsNewSize(30 + 10 / 1.4),
              .child = ui::Row(
                  {.children = {ui::Text(label, {.style = ui::TextStyle{.color = ZandrelColor::coral,
                                                                        .fontSize = whatsNewSize(12),
                                                                        .fontFamily = "Poppins"}}),
                                ui::SizedBox({.width = whatsNewSize(6)}),
                                ImageAssetWidget(
                                    {.assetName = image, .height = whatsNewSize(14), .color = ZandrelColor::coral})},
                   .mainAxisSize = ui::MainAxisSize::min})})});
  }

  ui::WidgetPtr icon(const Entry& e) {
    const double s = whatsNewSize(15);
    switch (e.icon) {
      case Icon::asset:
        return ImageAssetWidget({.assetName = e.asset, .height = s, .width = s});
      case Icon::assetTinted:
        return ImageAssetWidget({.assetName = e.asset, .height = s, .width = s, .color = kAccent});
      case Icon::svg:
        return SVGImage({.assetName = e.asset, .height = s, .width = s});
      case Icon::glyph:
      case Icon::glyphOutlined:
        return ui::Icon(
            ui::IconData{.codePoint = e.icon == Icon::glyph ? 0x2699u : 0x26ADu, .fontFamily = "DejaVu Sans"},
            {.size = s, .color = kAccent});
    }
    // Reached only by a value outside the enum, as the switch covers all five kinds; it gives an
    // empty box instead of leaving the function without a result.
    return ui::SizedBox({});
  }

  // The label serves as the visible text and as the label of the tap target. Width is a plain 310,
  // while height, font and corners go through whatsNewSize(). bold picks weight 700 over 600,
  // which entry() asks for on the message button alone.
  ui::WidgetPtr button(const std::string& label, bool bold, std::function<void()> onTap) {
    return ui::Padding(
        {.padding = ui::EdgeInsets::only(0, whatsNewSize(10), 0, 0),
         .child = labelledTapTarget(
             label, onTap,
             ui::Container(
                 {.alignment = ui::Alignment::center(),
                  .decoration = ui::BoxDecoration{.color = ZandrelColor::coral,
                                                  .borderRadius = ui::BorderRadius::circular(whatsNewSize(8))},
                  .width = 310,
                  .height = whatsNewSize(30),
                  .child = ui::Text(label, {.style = ui::TextStyle{.color = ZandrelColor::navy,
                                                                   .fontSize = whatsNewSize(12),
                                                                   .fontWeight = bold ? ui::FontWeight::w700
                                                                                      : ui::FontWeight::w600,
                                                                   .fontFamily = "Poppins"}})}))});
  }

  // Puts a card together in two steps: the heading row with icon, title and perhaps a switch, then
  // the column with that row, the body text and what the Control value adds. The row is moved into
  // the column, so the switch must be added before that.
  ui::WidgetPtr entry(const Entry& e, const AppLocalizations& l10n, bool large, PrayerTimeManager* m) {
    ui::WidgetList row{icon(e), ui::SizedBox({.width = whatsNewSize(10)}),
                       updateSubHeading(e.title ? (l10n.*e.title)() : "Apple Watch", large)};
    // Offered only while the setting is off, so the switch starts at false whenever it is drawn.
    // Once it is turned on, the next build leaves it out. Without a manager there is nothing to
    // set, and it is left out too.
    if (e.control == Control::autoDetect && m && !m->autoMethodChange()) {
      row.push_back(ui::SizedBox({.width = whatsNewSize(45)}));
      row.push_back(ZandrelSwitch(
          {.value = m->autoMethodChange(), .onChanged = [m](bool v) { m->setAutoMethodChange(v); }}));
    }
    ui::WidgetList column{ui::Row({.children = std::move(row)}), ui::SizedBox({.height = whatsNewSize(5)}),
                          updateMessage((l10n.*e.body)())};
    switch (e.control) {
      case Control::setMessage:
      case Control::enableNotification:
        // Both values open the same notifications sheet and differ in label and weight alone.
        column.push_back(button(
            e.control == Control::setMessage ? l10n.whatsNewSetMessage() : l10n.whatsNewEnableNotification(),
            e.control == Control::setMessage, [this] {
              showBottomSheet([](ui::BuildContext&) -> ui::WidgetPtr { return NotificationsBottomSheet(); });
            }));
        break;
      case Control::shawwal:
        // The page is worked out on the tap, not during the build, so a sheet left open past
        // midnight uses the day of the tap.
        column.push_back(button(l10n.whatsNewOpenShawwalDay(), false, [this] {
          runtime::unawaited(
              showFastingTrackerModal(context(), WhatsNewModal::shawwalFastPage(core::DateTime::now())),
              "fasting tracker");
        }));
        break;
      case Control::reasons:
        column.push_back(ui::SizedBox({.height = whatsNewSize(8)}));
        column.push_back(
            ui::Row({.children = {missedPrayerOption(l10n.fastingReasonTravel(), "plane.png"),
                                  missedPrayerOption(l10n.fastingReasonHealth(), "health-care.png"),
                                  missedPrayerOption(l10n.fastingReasonOther(), "cloud.png")}}));
        column.push_back(ui::SizedBox({.height = whatsNewSize(5)}));
        column.push_back(
            ui::Row({.children = {missedPrayerOption(l10n.fastingReasonMenstruation(), "menstrual-cycle.png"),
                                  missedPrayerOption(l10n.fastingReasonPregnancy(), "feeding-bottle.png")}}));
        break;
      // none needs nothing here, and autoDetect was dealt with in the heading row above.
      default:
        break;
    }
    return updateBanner(
        ui::Column({.children = std::move(column), .crossAxisAlignment = ui::CrossAxisAlignment::start}),
        large);
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    auto* m = ui::maybeWatch<PrayerTimeManager>(context);
    const bool large = Device::get().isLargeScreen;
    const auto& mq = ui::MediaQuery::of(context);
    // Height between the insets, used for both picture and sheet: 800 with 40 above and 20 below
    // gives 740, hence a picture of 222 and a sheet of 703.
    const double safe = mq.size.height - mq.padding.top - mq.padding.bottom;
    const std::string v = version.value_or("");
    auto text = [](double size, ui::FontWeight w, ui::Color c) {
      return ui::TextStyle{.color = c, .fontSize = size, .fontWeight = w, .fontFamily = "Poppins"};
    };
    ui::WidgetList column{
        ui::SizedBox({.height = whatsNewSize(24)}),
        ui::Padding({.padding = ui::EdgeInsets::symmetric(whatsNewSize(25), 0),
                     .child = ui::Text("v" + v,
                                       {.style = text(large ? 15 : whatsNewSize(13), ui::FontWeight::w500, kAccent)})}),
        ui::Padding({.padding = ui::EdgeInsets::symmetric(whatsNewSize(25), 0),
                     .child = ui::Text(
                         l10n.whatsNew(),
                         {.style = text(large ? 30 : whatsNewSize(28), ui::FontWeight::w600, ui::Color(0xFFFFFFFF))})}),
        ui::SizedBox({.height = whatsNewSize(8)}),
        ui::Padding({.padding = ui::EdgeInsets::symmetric(whatsNewSize(25), 0),
                     .child = ui::Text(
                         l10n.atZandrelWereConstantly() + " v" + v + ":",
                         {.style = text(large ? 17 : whatsNewSize(14), ui::FontWeight::w400, ui::Color(0x99FFFFFF))})}),
        ui::SizedBox({.height = whatsNewSize(16)}),
        ui::Center({.child = ui::ExcludeSemantics(
                        {.child = ui::Image("assets/whatsnew.png", {.height = 0.3 * safe})})}),
    };
    // The two banners are independent: this one follows a feature flag, the later one the staging
    // environment, and both may show.
    if (FeatureFlagManager::isEnabled(FeatureFlag::widgetIssueWarningBanner)) {
      column.push_back(ui::Padding({.padding = ui::EdgeInsets::symmetric(whatsNewSize(25), 0),
                                    .child = WarningBanner({.helpText = l10n.settingsWidgetHelpBody(),
                                                            .title = l10n.settingsWidgetHelpTitle()})}));
    }
    column.push_back(ui::SizedBox({.height = whatsNewSize(30)}));
    if (showAnalyticsWarning) {
      column.push_back(ui::SizedBox({.height = whatsNewSize(10)}));
      column.push_back(
          ui::Padding({.padding = ui::EdgeInsets::symmetric(whatsNewSize(25), 0),
                       .child = WarningBanner({.helpText = l10n.whatsNewAnalyticsWarningBody(),
                                               .title = l10n.whatsNewAnalyticsWarningTitle()})}));
    }
    column.push_back(ui::SizedBox({.height = whatsNewSize(20)}));
    const auto& all = entries();
    for (size_t i = 0; i < all.size(); ++i) {
      const Entry& e = all[i];
      // i == 0 is tested first, since all[i - 1] would otherwise read before the start. The
      // string_view makes this a comparison of text; comparing the two char pointers would compare
      // addresses, which need not match for equal literals. At i = 3 "v3.1.7" meets "v3.1.6" and a
      // heading is added; at i = 1 both are "v3.1.7" and none is.
      const bool newSection = i == 0 || std::string_view(all[i - 1].version) != e.version;
      if (newSection) {
        // The first heading has no gap of its own, as the 20 added before the loop already sets it
        // off. Later ones get 60, except v2.2.11 with 25.
        if (i)
          column.push_back(
              ui::SizedBox({.height = std::string_view(e.version) == "v2.2.11" ? whatsNewSize(25) : whatsNewSize(60)}));
        column.push_back(ui::Padding(
            {.padding = ui::EdgeInsets::symmetric(whatsNewSize(25), 0),
             .child =
                 ui::Text(e.version,
                          {.style = text(large ? 15 : whatsNewSize(std::string_view(e.version) == "v2.2.13" ? 10 : 11),
                                         ui::FontWeight::w600, kAccent)})}));
        column.push_back(ui::SizedBox({.height = whatsNewSize(10)}));
      } else {
        // v2.2.13's four entries with controls follow the others after 75.
        column.push_back(ui::SizedBox({.height = i == 40 ? whatsNewSize(75) : whatsNewSize(15)}));
      }
      column.push_back(entry(e, l10n, large, m));
    }
    column.push_back(ui::SizedBox({.height = whatsNewSize(25)}));
    // Counted before the column is moved into the builder below; after the move its size could no
    // longer be relied on. With no banner the 49 entries and 18 headings come to 143 rows, spacers
    // included.
    const int rowCount = int(column.size());
    const double r = whatsNewSize(15);
    return ScreenshotScope(
        {.labels = {{"sheet", "whats_new"}},
         .child = ui::Container(
             {.decoration = ui::BoxDecoration{.color = ZandrelColor::sheetNavy,
                                              .borderRadius = ui::BorderRadius::only(
                                                  ui::Radius::circular(r), ui::Radius::circular(r))},
              .width = ui::kInfinity,
              .height = 0.95 * safe,
              // Rows are built as they scroll into view: the first frame lays out the header and
              // the first entries, not all 49.
              .child = ui::ListView(
                  {.itemBuilder = [rows = std::make_shared<const ui::WidgetList>(std::move(column))](
                                      ui::BuildContext&, int i) -> ui::WidgetPtr {
                     // An index outside the list gives null instead of reading past the end. The
                     // rows sit behind a shared pointer, so copying the builder does not copy
                     // them.
                     return i >= 0 && size_t(i) < rows->size() ? (*rows)[size_t(i)] : nullptr;
                   },
                   .itemCount = rowCount})})});
  }
};

}  // namespace

// Counts whole days from 4 May of the current local year to today and steps back that far from the
// start index, which the sum treats as today's page. On 10 May the difference is 6, giving start -
// 6; on 1 May it is -3, giving start + 3. On 2 June it is 29, as day numbers carry over month
// ends.
int64_t WhatsNewModal::shawwalFastPage(core::DateTime now) {
  // The calendar day is taken in local time; near midnight the UTC date can be a day off, and the
  // page would be off with it.
  const core::DateTime local = now.toLocal();
  const int64_t today = core::civil::daysFromCivil(local.year(), local.month(), local.day());
  const int64_t fourthOfMay = core::civil::daysFromCivil(local.year(), 5, 4);
  return AdditionalPrayersService::calendarStartIndex() - (today - fourthOfMay);
}

std::unique_ptr<ui::StateBase> WhatsNewModal::createState() const {
  return std::make_unique<WhatsNewModalState>();
}

// The builder captures nothing, because the sheet takes no arguments and finds its data through
// its context, the device and entries().
runtime::Future<void> showWhatsNewModal(ui::BuildContext& context) {
  co_await ui::showModalBottomSheet(
      context, {.builder = [](ui::BuildContext&) -> ui::WidgetPtr { return WhatsNewModal(); },
                .backgroundColor = ui::Colors::transparent,
                .elevation = 0.0,
                .isScrollControlled = true,
                .routeSettings = {.name = "WhatsNewModal"}});
}

}  // namespace tessarin
