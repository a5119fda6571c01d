/*
 * Builds and opens the Iftar bottom sheet. showIftarModal puts an IftarModal on a sheet route; its
 * state plays the athan, remembers the page of both dua carousels and builds the widgets from
 * those fields. Player events, the play button and swipes change the fields through setState, so
 * build is the place where state becomes widgets. The row to the fasting tracker leaves through
 * the hook held by openTrackerTab, which the app has to set beforehand. Playback and analytics run
 * without holding up the interface.
 */
#include "tessarin/components/campaigns/iftar_modal.h"

#include "core/json.h"
#include "platform/audio_player.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/components/campaigns/duah_modals.h"
#include "tessarin/components/campaigns/ramadan_partner_banner.h"
#include "tessarin/components/fasting_tracker_modal/fasting_tracker_modal.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localized_text.h"
#include "tessarin/utils/calendar/calendar_date_text.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/settings_item_widget.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/element.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

// Passes a design size through Dimensions. Numbers given to widgets without it, such as the gaps
// of 10 and 20 in build, are used as they stand.
double iftarSize(double v) { return Dimensions::dynamicSizeOf(v); }

constexpr ui::Color kIftarPanel = ZandrelColor::navy;
constexpr ui::Color kIftarGreyBlue{0xFF8DA2BD};

// The listeners and tap handlers hold a bare pointer to this state, so the subscriptions must be
// cancelled in dispose, and code that resumes after a wait has to check lifetime() and mounted()
// before it changes a field.
class IftarModalState : public ui::State<IftarModal> {
 public:
  std::unique_ptr<platform::AudioPlayer> audioPlayer = std::make_unique<platform::AudioPlayer>();
  std::optional<runtime::StreamSubscription<bool>> completionSubscription;
  std::optional<runtime::StreamSubscription<platform::PlayerState>> playerStateSubscription;
  // Holds what the last tap asked for until the player's own events correct it; it drives the
  // button's label and its spoken value.
  bool athanPlaying = false;
  // Set when starting or stopping throws. The next tap clears it, which also takes the error line
  // out of the header.
  bool athanFailed = false;
  std::unique_ptr<ui::PageController> firstDuaPageController =
      std::make_unique<ui::PageController>(0, true, 1.0);
  std::unique_ptr<ui::PageController> secondDuaPageController =
      std::make_unique<ui::PageController>(0, true, 1.0);
  int firstDuaPage = 0;
  int secondDuaPage = 0;

  void initState() override {
    completionSubscription = audioPlayer->onPlayerComplete().listen([this](bool) {
      if (mounted()) setState([&] { athanPlaying = false; });
    });
    playerStateSubscription = audioPlayer->onPlayerStateChanged().listen([this](platform::PlayerState s) {
      const bool playing = s == platform::PlayerState::playing;
      // After a tap the flag already holds the wanted value, so an event that agrees with it
      // causes no rebuild, while one that differs overrides the flag.
      if (mounted() && playing != athanPlaying) setState([&] { athanPlaying = playing; });
    });
    runtime::unawaited(AnalyticsService::instance().trackWithMap(AnalyticsEvent::iftarModalOpened,
                                                                 core::Json{{"source", widget().source}}),
                       "iftar opened");
  }

  void dispose() override {
    // Cancelled before the player is disposed, so that events from its shutdown do not reach a
    // state being torn down.
    if (completionSubscription) completionSubscription->cancel();
    if (playerStateSubscription) playerStateSubscription->cancel();
    runtime::unawaited(audioPlayer->dispose(), "iftar player");
  }

  // Flips the flag first, so the button answers at once, then makes the player follow. A start or
  // stop that throws ends with the flag off and the error shown.
  runtime::Future<void> toggleFullAthanPreview() {
    auto alive = lifetime();
    setState([&] {
      athanFailed = false;
      athanPlaying = !athanPlaying;
    });
    bool failed = false;
    try {
      // Tests the value after the flip: a tap while silent turns false into true and takes the
      // play branch, the next tap turns it back to false and only stops.
      if (!athanPlaying) {
        co_await audioPlayer->stop();
      } else {
        runtime::unawaited(AnalyticsService::instance().track(AnalyticsEvent::iftarAthanPlayed),
                           "athan played");
        co_await audioPlayer->stop();
        co_await audioPlayer->setVolume(1.0);
        co_await audioPlayer->playAsset("athan_long.mp3");
      }
    } catch (...) {
      failed = true;
    }
    // The sheet may have closed during the waits. alive.expired() has to come first, because
    // mounted() is itself a call on this state and must not run once the state is gone.
    if (failed && !alive.expired() && mounted()) {
      setState([&] {
        athanPlaying = false;
        athanFailed = true;
      });
    }
  }

  void fastingTrackerRedirect(ui::BuildContext& context) {
    auto& open = IftarModal::openTrackerTab();
    // With no hook set the tap does nothing and the sheet stays open.
    if (!open) return;
    open(context, [](ui::BuildContext& tabs) {
      // The sheet opens on the tabs' next frame, while the state whose context this is stands.
      auto* element = dynamic_cast<ui::StatefulElement*>(&tabs.element());
      if (!element) return;
      ui::BuildContext* at = &tabs;
      // The callback holds nothing of this sheet, whose navigation the hook replaces. It carries a
      // bare pointer to the tabs' context together with their state's lifetime, and asks the
      // lifetime first, since the pointer may no longer be valid once that has expired.
      ui::Binding::instance().addPostFrameCallback([at, alive = element->state().lifetime()](core::Duration) {
        if (alive.expired() || !at->mounted()) return;
        runtime::unawaited(showFastingTrackerModal(*at, AdditionalPrayersService::calendarStartIndex()),
                           "fasting tracker");
      });
    });
  }

  ui::WidgetPtr subHeading(const std::string& text) {
    return ui::Padding(
        {.padding = ui::EdgeInsetsDirectional::only(iftarSize(45), 0, iftarSize(20), 0),
         .child = ui::Text(text, {.style = ui::TextStyle{
                                      .color = kIftarGreyBlue, .fontSize = iftarSize(10), .fontFamily = "Poppins"}})});
  }

  // Three pages in fixed order: Arabic, transliteration, meaning. Index 0 selects the first
  // controller and page field and any other value the second, so a third carousel would need
  // fields of its own.
  ui::WidgetPtr carousel(const Duah& d, int index) {
    ui::PageController* controller =
        index == 0 ? firstDuaPageController.get() : secondDuaPageController.get();
    return ui::SizedBox(
        {.height = iftarSize(120),
         .child = ui::PageView({.controller = controller,
                                .onPageChanged =
                                    [this, index](int p) {
                                      setState([&] { (index == 0 ? firstDuaPage : secondDuaPage) = p; });
                                      runtime::unawaited(AnalyticsService::instance().trackWithMap(
                                                             AnalyticsEvent::iftarDuahSwiped,
                                                             core::Json{{"duah_index", index}, {"page", p}}),
                                                         "dua swiped");
                                    },
                                .children = {duaContainerWidget(d.arabic, true, iftarSize(20)),
                                             duaContainerWidget(d.transliteration, false, iftarSize(16)),
                                             duaContainerWidget(d.meaning, false, iftarSize(16))}})});
  }

  // Takes title and meaning from the app's language, and the Arabic, transliteration and source
  // from the catalogue. This relies on the catalogue's first two entries being the duas that these
  // two titles belong to, in the same order.
  std::vector<Duah> duas(const AppLocalizations& l10n) {
    const auto& all = duahCatalogue();
    return {{l10n.ramadanDuaBreakingFastIftarTitle(), l10n.ramadanDuaBreakingFastMeaning(), all[0].arabic,
             all[0].transliteration, all[0].source},
            {l10n.ramadanDuaBreakingFastGroupIftarTitle(), l10n.ramadanDuaBreakingFastGroupMeaning(),
             all[1].arabic, all[1].transliteration, all[1].source}};
  }

  ui::WidgetPtr athanButton(const AppLocalizations& l10n) {
    const std::string label = athanPlaying ? l10n.iftarStopFullAdhan() : l10n.iftarPlayFullAdhan();
    auto tap = [this] { runtime::unawaited(toggleFullAthanPreview(), "athan preview"); };
    // The label, value and hint stand in for the inner text in screen readers. excludeSemantics
    // drops what the child would announce, so the tap handler is given here as well as to the
    // detector.
    return ui::Semantics(
        {.label = l10n.iftarFullAdhanPreviewLabel(),
         .value = athanPlaying ? l10n.onboardingAthanPreviewPlaying() : l10n.onboardingAthanPreviewStopped(),
         .hint = athanPlaying ? l10n.onboardingAthanPreviewStopHint() : l10n.onboardingAthanPreviewPlayHint(),
         .button = true,
         .onTap = tap,
         .excludeSemantics = true,
         .child = ui::GestureDetector(
             {.onTap = tap,
              .behavior = ui::HitTestBehavior::opaque,
              .child = ui::Container(
                  {.padding = ui::EdgeInsets::symmetric(iftarSize(10), iftarSize(6)),
                   .decoration = ui::BoxDecoration{.color = ZandrelColor::coral,
                                                   .borderRadius = ui::BorderRadius::circular(5)},
                   .child = ui::Row(
                       {.children = {ImageAssetWidget({.assetName = "athan_icon.png", .height = iftarSize(20)}),
                                     ui::SizedBox({.width = 10}),
                                     ui::Text(label,
                                              {.style = ui::TextStyle{.color = ZandrelColor::navy,
                                                                      .fontSize = iftarSize(12),
                                                                      .fontWeight = ui::FontWeight::w600,
                                                                      .fontFamily = "Poppins"}})},
                        .mainAxisSize = ui::MainAxisSize::min})})})});
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const auto list = duas(l10n);
    ui::WidgetList header{
        ui::Text(
            localeUpperCase(hijriMonthName(l10n, 9), l10n.localeName),
            {.style =
                 ui::TextStyle{.color = ZandrelColor::peach, .fontSize = iftarSize(10), .fontFamily = "Poppins"}}),
        ui::SizedBox({.height = iftarSize(3)}),
        ui::Row({.children = {ui::Expanded({.child = ui::Text(
                                                l10n.iftarTitle(),
                                                {.style = ui::TextStyle{.color = ui::Color(0xFFFFFFFF),
                                                                        .fontSize = iftarSize(30),
                                                                        .fontWeight = ui::FontWeight::w500,
                                                                        .fontFamily = "Poppins"}})}),
                              athanButton(l10n)}})};
    // Added only after a failure. As a live region it is announced when it appears, without the
    // user having to move to it.
    if (athanFailed) {
      header.push_back(ui::Semantics(
          {.liveRegion = true,
           .child = ui::Text(l10n.iftarFullMirvexError(),
                             {.style = ui::TextStyle{.color = ui::Color(0xFFFFFFFF), .fontSize = iftarSize(12)}})}));
    }
    ui::BuildContext* c = &context;
    ui::WidgetList column{
        ui::Padding({.padding = ui::EdgeInsetsDirectional::only(iftarSize(40), 20, 20, 0),
                     .child = ui::Column({.children = std::move(header),
                                          .crossAxisAlignment = ui::CrossAxisAlignment::start})}),
        ui::SizedBox({.height = 20}),
        subHeading(list[0].title),
        ui::SizedBox({.height = 10}),
        carousel(list[0], 0),
        ui::SizedBox({.height = 10}),
        carouselDotWidget(firstDuaPage),
        ui::SizedBox({.height = 20}),
        subHeading(list[1].title),
        ui::SizedBox({.height = 10}),
        carousel(list[1], 1),
        ui::SizedBox({.height = 10}),
        carouselDotWidget(secondDuaPage),
        ui::SizedBox({.height = 20}),
        subHeading(l10n.ramadanTrackHeading()),
        ui::SizedBox({.height = 10}),
        ui::Padding({.padding = ui::EdgeInsets::symmetric(iftarSize(24), 0),
                     .child = SettingsItemWidget({.onTap = [this, c] { fastingTrackerRedirect(*c); },
                                                  .useImageAsset = true,
                                                  .imageName = "Fasting_icon.png",
                                                  .title = l10n.trackMissingFasts()})}),
        ui::SizedBox({.height = 20}),
        subHeading(l10n.ramadanDonationHeading()),
        ui::SizedBox({.height = 10}),
        ui::Padding(
            {.padding = ui::EdgeInsets::symmetric(iftarSize(24), 0), .child = RamadanBannerGroup("iftar_modal")}),
        ui::SizedBox({.height = 30})};
    // The height is 90 % of what the top and bottom insets leave: on a screen 844 high with insets
    // of 47 and 34 that is 0.9 * 763 = 686.7. Longer content scrolls inside.
    const auto& mq = ui::MediaQuery::of(context);
    const double r = iftarSize(15);
    return ScreenshotScope(
        {.labels = {{"screen", "ramadan"},
                    {"sheet", "iftar"},
                    {"page_index", std::to_string(firstDuaPage)},
                    {"second_page_index", std::to_string(secondDuaPage)}},
         .child = ui::Container(
             {.decoration = ui::BoxDecoration{.color = kIftarPanel,
                                              .borderRadius = ui::BorderRadius::only(
                                                  ui::Radius::circular(r), ui::Radius::circular(r))},
              .width = ui::kInfinity,
              .height = 0.9 * (mq.size.height - mq.padding.top - mq.padding.bottom),
              .child = ui::SingleChildScrollView(
                  {.padding = ui::EdgeInsets::only(0, 0, 0, iftarSize(10)),
                   .child = ui::Column({.children = std::move(column),
                                        .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})})});
  }
};

}  // namespace

IftarModal::OpenTrackerTab& IftarModal::openTrackerTab() {
  // One hook for the whole process, created empty on first use and returned by reference so that
  // the app can assign it.
  static OpenTrackerTab open;
  return open;
}

std::unique_ptr<ui::StateBase> IftarModal::createState() const { return std::make_unique<IftarModalState>(); }

// The future ends when the sheet closes. The builder keeps its own copy of source, so each call
// can make a new IftarModal from it. The transparent background leaves the panel's rounded corners
// visible.
runtime::Future<void> showIftarModal(ui::BuildContext& context, std::string source) {
  co_await ui::showModalBottomSheet(
      context, {.builder = [source](ui::BuildContext&) -> ui::WidgetPtr { return IftarModal(source); },
                .backgroundColor = ui::Colors::transparent,
                .elevation = 0.0,
                .routeSettings = {.name = "iftar"}});
}

}  // namespace tessarin
