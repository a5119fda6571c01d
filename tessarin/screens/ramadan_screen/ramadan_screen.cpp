/*
 * Draws the fasting day as one scrolling page and stores none of the prayer times it shows. The
 * one-second timer and the finished Live Activity checks call setState, and each build asks the
 * prayer manager again for the times behind the countdown and the two tiles. Whether the activity
 * is on stays in its service, so a sync lets the service look at the system and then redraws.
 * Links to other tabs replace the whole route stack, this screen included, so anything that must
 * follow runs from the new scaffold's context.
 */
#include "tessarin/screens/ramadan_screen/ramadan_screen.h"

#include <optional>

#include "core/json.h"
#include "platform/sharing.h"
#include "runtime/future_utils.h"
#include "runtime/timer.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/language_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/components/campaigns/duah_modals.h"
#include "tessarin/components/campaigns/ramadan_partner_banner.h"
#include "tessarin/components/date_header/date_header.h"
#include "tessarin/components/fasting_tracker_modal/fasting_tracker_modal.h"
#include "tessarin/components/tracker_guide.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/main_scaffold/main_scaffold.h"
#include "tessarin/screens/prayers_screen/prayer_screen_header.h"
#include "tessarin/screens/ramadan_screen/ramadan_countdown.h"
#include "tessarin/screens/ramadan_screen/ramadan_live_activity_banner.h"
#include "tessarin/services/ramadan_live_activity/ramadan_live_activity_service.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/frames.h"
#include "tessarin/widgets/lifecycle_event_handler.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/settings_item_widget.h"
#include "tessarin/widgets/shared_components.h"
#include "tessarin/widgets/view_helpers.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using core::DateTime;
using core::Duration;

// Colors are written alpha first, so the leading FF makes this grey opaque, while the 0x1F of the
// countdown's track leaves its white mostly see-through.
constexpr ui::Color kGrey{0xFF9E9E9E};
constexpr ui::Color kTileText = ZandrelColor::navy;
constexpr int kTrackerTab = 3;  // the full tab order: prayers 0, Qibla 1, Ramadan 2, tracker 3, settings 4
constexpr int kPrayersTab = 0;

// Gives the prayer's time on the day `days` away from today: -1 is yesterday, 1 tomorrow. A null
// manager and any exception both become nullopt, so a build never fails for want of a time.
// Callers must handle the empty value: the countdown card disappears, while the day's tiles pass
// it on to their text formatters.
std::optional<DateTime> timeOf(const PrayerTimeManager* m, mirvex::Prayer prayer, int days) {
  if (!m) return std::nullopt;
  try {
    return m->getPrayerTimes(std::nullopt, Duration::days(days)).timeForPrayer(prayer);
  } catch (...) {
    return std::nullopt;
  }
}

// The shared text style of this page. The line height is left unset here, and duaaReminderWidget
// fills it in on its own copy.
ui::TextStyle poppins(double size, ui::Color color, ui::FontWeight weight = ui::FontWeight::w400) {
  return ui::TextStyle{.color = color, .fontSize = size, .fontWeight = weight, .fontFamily = "Poppins"};
}

// The larger gap above (24 against 8 below, both scaled) ties a heading to the section under it
// rather than to the one before.
ui::WidgetPtr sectionHeading(const std::string& text) {
  return ui::Padding({.padding = ui::EdgeInsets::only(0, Dimensions::dynamicSizeOf(24), 0, Dimensions::dynamicSizeOf(8)),
                      .child = ui::Text(text, {.style = poppins(Dimensions::fontSize10(), kGrey, ui::FontWeight::w500)})});
}

ui::BoxDecoration card() {
  return ui::BoxDecoration{.color = ZandrelColor::navy, .borderRadius = ui::BorderRadius::circular(Dimensions::dynamicSizeOf(16))};
}

// Replaces every route with the main tabs at `index`; `onStart` runs after their first frame.
void openMainTabs(ui::BuildContext& context, int index, std::function<void(ui::BuildContext&)> onStart = {}) {
  // Without a navigator above the context the tap does nothing, instead of failing.
  auto* nav = ui::Navigator::maybeOf(context);
  if (!nav) return;
  // The route builds its page later, when this function has returned and the calling screen may be
  // gone, so index and onStart are captured by value.
  auto route = std::make_unique<ui::MaterialPageRoute>([index, onStart](ui::BuildContext&) -> ui::WidgetPtr {
    return MainScaffold({.initialIndex = index, .onStart = onStart});
  });
  // The predicate keeps no route, so every earlier one goes, including the one that holds the
  // caller. After this call the caller must not count on its own context.
  runtime::unawaited(nav->pushAndRemoveUntil(std::move(route), [](const ui::Route&) { return false; }), "main tabs");
}

// The order of calls matters here: initState sets up the observer and the timer,
// didChangeDependencies then finds the manager and fixes the clock format, and build relies on
// both. Callbacks that capture `this` are either undone in dispose or guarded by mounted() or the
// lifetime token.
class RamadanScreenState final : public ui::State<RamadanScreen> {
 public:
  void initState() override {
    todayPageIndex_ = AdditionalPrayersService::calendarStartIndex();
    // Returning to the app triggers a sync, because the activity can be ended outside it, for
    // example from the lock screen. The second callback is empty since leaving the app needs no
    // work here.
    lifecycleHandler_ = std::make_unique<LifecycleEventHandler>(
        [this] { runtime::unawaited(syncLiveActivityState(), "Live Activity resume sync"); }, [] {});
    // The binding is given a raw pointer while this state keeps ownership, so dispose has to
    // remove the observer before it frees the handler.
    ui::Binding::instance().addObserver(lifecycleHandler_.get());
    runtime::unawaited(AnalyticsService::instance().track(AnalyticsEvent::ramadanScreenViewed));
    // Runs as a separate coroutine, so the first frame does not wait for the answer and is drawn
    // without the switch row.
    runtime::unawaited(checkLiveActivitySupport(), "Live Activity support");
    // The empty setState changes no field. It only forces a build, which reads the clock again and
    // so moves the remaining time and the bar.
    timer_ = runtime::Timer::periodic(Duration::seconds(1), [this](runtime::Timer&) {
      if (mounted()) setState();
    });
  }

  // Can run many times in a state's life, so work that must happen once is latched by a flag, and
  // the visibility check compares with the value of the previous run.
  void didChangeDependencies() override {
    prayers_ = ui::maybeRead<PrayerTimeManager>(context());
    if (!militaryTimeRead_) {
      // The clock format is taken on the first run only, and later runs keep it. A debug override
      // wins over the manager's setting, and with neither available the tiles use the 24-hour
      // form, 19:45 rather than 7:45 PM.
      militaryTimeRead_ = true;
      auto forced = PrayerTimeManager::militaryTimeDebugOverride();
      isMilitaryTime_ = forced ? *forced : (prayers_ ? prayers_->militaryTime() : true);
    }
    checkTabVisibility();
  }

  // Undoes initState. The timer's callback holds `this`, so it must stop before the state goes
  // away, and the handler must leave the binding before it is destroyed.
  void dispose() override {
    timer_.cancel();
    if (lifecycleHandler_) ui::Binding::instance().removeObserver(lifecycleHandler_.get());
    lifecycleHandler_.reset();
  }

  // Runs at least once a second while the timer is active, so it should stay cheap and free of
  // side effects such as analytics, which belong in initState and the tap handlers. The watch on
  // LanguageManager discards its result: it is there only so that a change of language rebuilds
  // the page.
  ui::WidgetPtr build(ui::BuildContext& context) override {
    (void)ui::maybeWatch<LanguageManager>(context);
    // Fetched again on each build, so that the helpers below, which use the field, work with the
    // manager now provided. It may be null, and timeOf allows for that.
    prayers_ = ui::maybeRead<PrayerTimeManager>(context);
    const auto& l10n = *AppLocalizations::of(context);
    ui::EdgeInsets side = ui::EdgeInsets::symmetric(Dimensions::dynamicSizeOf(20), 0);
    // The page is put together from two lists because the donation section between them is
    // optional: this one holds what stands above it, and `rest` what stands below.
    ui::WidgetList column{
        titleRow(context, l10n),
        HijriDateWidget({.pageIndex = todayPageIndex_,
                         .isTablet = Device::get().isLargeScreen,
                         .textColor = ZandrelColor::coral}),
    };
    // The donation heading stands only over banners.
    if (RamadanBannerGroup::hasBanners("ramadan")) {
      column.push_back(sectionHeading(l10n.ramadanDonationHeading()));
      column.push_back(RamadanBannerGroup("ramadan"));
    }
    ui::WidgetList rest{
        sectionHeading(l10n.ramadanFastingHeading()),
        liveFastingCountdown(l10n),
        ui::SizedBox({.height = Dimensions::dynamicSizeOf(12)}),
        dailyFastPrayers(context, l10n),
        sectionHeading(l10n.ramadanTrackHeading()),
        SettingsItemWidget({.onTap = [this] {
                              runtime::unawaited(AnalyticsService::instance().track(AnalyticsEvent::ramadanTrackPrayersTapped));
                              // The handler asks for the state's context at the moment of the tap
                              // and does not keep the reference passed to this build.
                              openMainTabs(this->context(), kTrackerTab);
                            },
                            .isSvg = true,
                            .imageName = "prayer_rug.svg",
                            .title = l10n.trackPrayers()}),
        ui::SizedBox({.height = Dimensions::dynamicSizeOf(8)}),
        SettingsItemWidget({.onTap = [this] {
                              runtime::unawaited(AnalyticsService::instance().track(AnalyticsEvent::ramadanTrackFastsTapped));
                              fastingTrackerRedirect();
                            },
                            .useImageAsset = true,
                            .imageName = "Fasting_icon.png",
                            .title = l10n.trackMissingFasts()}),
        sectionHeading(l10n.ramadanDuaHeading()),
        SettingsItemWidget({.onTap = [this] {
                              runtime::unawaited(AnalyticsService::instance().track(AnalyticsEvent::ramadanDuahsTapped));
                              showBottomSheet([](ui::BuildContext&) -> ui::WidgetPtr { return DuahListModal(); });
                            },
                            .useImageAsset = true,
                            .imageName = "duah_icon.png",
                            .title = l10n.ramadanDuasTitle()}),
        ui::SizedBox({.height = Dimensions::dynamicSizeOf(12)}),
        trendsWidget(l10n),
        ui::SizedBox({.height = Dimensions::dynamicSizeOf(10)}),
        ui::Center({.child = trendsDotsWidget()}),
        ui::SizedBox({.height = Dimensions::dynamicSizeOf(40)}),
    };
    // Appended after the optional banners, so the fasting section follows directly on the date
    // when there are none.
    column.insert(column.end(), rest.begin(), rest.end());
    auto page = ui::SingleChildScrollView(
        {.child = ui::Padding({.padding = side,
                               .child = ui::Column({.children = std::move(column),
                                                    .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})});
    // The labels are rebuilt with the page, so they follow the dua pager: after one swipe, view is
    // "duah_transliteration" and page_index is "1".
    return ScreenshotScope({.labels = {{"screen", "ramadan"},
                                       {"view", RamadanScreen::duaViewName(duaPageIndex_)},
                                       {"page_index", std::to_string(duaPageIndex_)}},
                            .active = true,
                            .child = PageWidget({.child = page,
                                                 .locationHeader = true,
                                                 .header = NoLocationPermissionHeaderWidget({.isNight = true})})});
  }

 private:
  // --- Live Activity ---

  runtime::Future<void> checkLiveActivitySupport() {
    // The token is taken before the first co_await, because the screen can be closed while the
    // service answers. Afterwards expired() has to be tested first: mounted() reads this object,
    // which may no longer exist.
    auto alive = lifetime();
    auto& service = RamadanLiveActivityService::instance();
    // The service is initialized before it is asked for support. Both callers in this state keep
    // that order, since either of them may be the first to reach the service.
    co_await service.initialize();
    bool supported = co_await service.isSupported();
    if (alive.expired() || !mounted()) co_return;
    setState([&] { isLiveActivitySupported_ = supported; });
  }

  // Lets the service compare its state with the system's, then redraws. Nothing is copied into
  // this state, which is why setState has no body. It runs on app resume and whenever the route
  // becomes current.
  runtime::Future<void> syncLiveActivityState() {
    auto alive = lifetime();
    auto& service = RamadanLiveActivityService::instance();
    co_await service.initialize();
    co_await service.checkSystemActivityState();
    if (alive.expired() || !mounted()) co_return;
    setState();
  }

  // Acts on the change from not current to current, and not on the state itself. Since the flag
  // starts false, the first run on a current route also syncs. The sequence current, current,
  // covered, current gives two syncs, at the first and the last. A missing route counts as not
  // current.
  void checkTabVisibility() {
    auto* route = ui::ModalRoute::of(context());
    bool isCurrent = route && route->isCurrent();
    if (!wasRouteCurrent_ && isCurrent) runtime::unawaited(syncLiveActivityState(), "Live Activity route sync");
    wasRouteCurrent_ = isCurrent;
  }

  // Passed to the banner as its onToggle. A toggle finishes asynchronously and may outlast the
  // screen's place in the tree, hence the check.
  void onLiveActivityToggle() {
    if (mounted()) setState();
  }

  // --- sheets and navigation ---

  void showBottomSheet(std::function<ui::WidgetPtr(ui::BuildContext&)> builder) {
    // The sheet's own background is fully transparent and has no shadow, so only the frame drawn
    // by the builder's widget is seen. The future is not awaited, as no caller uses a result.
    runtime::unawaited(ui::showModalBottomSheet(context(), {.builder = std::move(builder),
                                                            .backgroundColor = ui::Color(0x00000000),
                                                            .elevation = 0.0,
                                                            .isScrollControlled = true}),
                       "Ramadan sheet");
  }

  // Opens the tracker tab first and the fasting sheet on top of it. The sheet must be shown from
  // the scaffold's context passed to onStart: this screen's route has been removed by then. The
  // lambda captures nothing, so it cannot reach back into this state.
  void fastingTrackerRedirect() {
    openMainTabs(context(), kTrackerTab, [](ui::BuildContext& scaffold) {
      runtime::unawaited(showFastingTrackerModal(scaffold, AdditionalPrayersService::calendarStartIndex()),
                         "fasting tracker");
    });
  }

  // --- the title row ---

  ui::WidgetPtr titleRow(ui::BuildContext& context, const AppLocalizations& l10n) {
    return ui::Padding(
        {.padding = ui::EdgeInsets::only(0, Dimensions::dynamicSizeOf(12), 0, Dimensions::dynamicSizeOf(4)),
         .child = ui::Row({.children = {ui::Expanded({.child = ui::Text(l10n.ramadan(),
                                                                        {.style = poppins(Dimensions::fontSize28(),
                                                                                          ui::Color(0xFFFFFFFF),
                                                                                          ui::FontWeight::w500)})}),
                                        shareButton(context, l10n)}})});
  }

  ui::WidgetPtr shareButton(ui::BuildContext& context, const AppLocalizations& l10n) {
    // With no Directionality above, the comparison is false and the glyph keeps its left-to-right
    // form.
    bool rtl = ui::Directionality::maybeOf(context) == ui::TextDirection::rtl;
    double icon = Dimensions::dynamicSizeOf(16);
    ui::WidgetPtr glyph = SVGImage({.assetName = "share_icon.svg", .color = ZandrelColor::peach, .height = icon, .width = icon});
    // A scale of -1 on x flips the arrow for right-to-left languages. It turns about the centre,
    // so the glyph stays in its place in the pill.
    if (rtl) glyph = ui::Transform({.transform = ui::Transform2D::scaling(-1, 1), .alignment = ui::Alignment::center(), .child = glyph});
    auto pill = ui::Container(
        {.padding = ui::EdgeInsets::symmetric(Dimensions::dynamicSizeOf(12), Dimensions::dynamicSizeOf(7)),
         .decoration = ui::BoxDecoration{.color = ZandrelColor::peach.withOpacity(0.12), .borderRadius = ui::BorderRadius::circular(40)},
         .child = ui::Row({.children = {glyph, ui::SizedBox({.width = Dimensions::dynamicSizeOf(6)}),
                                        ui::Text(l10n.shareTheReward(),
                                                 {.style = poppins(Dimensions::fontSize12(), ZandrelColor::peach, ui::FontWeight::w500)})},
                           .mainAxisSize = ui::MainAxisSize::min})});
    // The visible text and the semantics label are the same string, so the child's semantics are
    // excluded to keep a screen reader from announcing it twice.
    return ui::GestureDetector(
        {.onTap = [this] { runtime::unawaited(share(), "Ramadan share"); },
         .child = ui::Semantics({.label = l10n.shareTheReward(), .button = true, .excludeSemantics = true, .child = pill})});
  }

  // The texts and the origin are read from the context before the share sheet suspends the
  // coroutine. Nothing in this state is touched afterwards, so no lifetime token is needed, unlike
  // in the Live Activity coroutines. Code added after the co_await would need one.
  runtime::Future<void> share() {
    runtime::unawaited(AnalyticsService::instance().trackWithMap(AnalyticsEvent::ramadanShareTapped,
                                                                 core::Json{{"source", "ramadan_header"},
                                                                            {"screen", "ramadan"},
                                                                            {"content_type", "app_referral"},
                                                                            {"platform", "general"}}));
    const auto& l10n = *AppLocalizations::of(context());
    // The on-screen rectangle to share from, passed on as position and size. On tablets the system
    // anchors the sheet's popover to such a rectangle.
    ui::Rect origin = shareOrigin(context());
    co_await platform::ShareSheet::instance().share({.text = l10n.ramadanShareMessage(),
                                                     .subject = l10n.shareSubject(),
                                                     .x = origin.left,
                                                     .y = origin.top,
                                                     .width = origin.width(),
                                                     .height = origin.height()});
  }

  // --- the countdown ---

  ui::WidgetPtr liveFastingCountdown(const AppLocalizations& l10n) {
    // The order is positional: today's Fajr, today's Maghrib, tomorrow's Fajr, yesterday's
    // Maghrib. The neighbouring days serve the night: after Maghrib the count runs to tomorrow's
    // Fajr, and after midnight it is measured from yesterday's Maghrib.
    FastingTimes times{timeOf(prayers_, mirvex::Prayer::fajr, 0), timeOf(prayers_, mirvex::Prayer::maghrib, 0),
                       timeOf(prayers_, mirvex::Prayer::fajr, 1), timeOf(prayers_, mirvex::Prayer::maghrib, -1)};
    DateTime now = DateTime::now();
    auto countdown = fastingCountdown(now, times);
    // One missing time is enough to leave the result empty. A zero-sized box then takes the card's
    // place, and with the card goes the Live Activity row.
    if (!countdown) return ui::SizedBox({.width = 0, .height = 0});
    ZandrelLogger::debug("Fasting start time: " + countdown->start.toString());
    ZandrelLogger::debug("Fasting end time: " + countdown->end.toString());
    ZandrelLogger::debug("Fasting progress percentage: " + std::to_string(countdown->progress));
    // The countdown reports 0 to 100, while widthFactor wants 0 to 1. At 12:00 in a fast from
    // 05:00 to 18:00, 420 of 780 minutes give 53.8, so the bar fills 0.538 of its track. It grows
    // from the start edge, which is the right one in right-to-left languages.
    double progress = countdown->progress / 100;
    ui::TextStyle small = poppins(Dimensions::fontSize11(), kGrey, ui::FontWeight::w500);
    ui::WidgetList children{
        ui::Row({.children = {ui::Expanded({.child = ui::Text(formatRemainingTime(l10n, *countdown), {.style = small})}),
                              ui::Text(fastingPhaseLabel(l10n, countdown->phase), {.style = small})}}),
        ui::SizedBox({.height = Dimensions::dynamicSizeOf(10)}),
        ui::ClipRRect({.borderRadius = ui::BorderRadius::circular(4),
                       .child = ui::Container({.color = ui::Color(0x1FFFFFFF),
                                               .height = Dimensions::dynamicSizeOf(6),
                                               .child = ui::FractionallySizedBox(
                                                   {.widthFactor = progress,
                                                    .heightFactor = 1.0,
                                                    .alignment = ui::AlignmentDirectional::centerStart(),
                                                    .child = ui::ColoredBox({.color = ZandrelColor::coral})})})}),
    };
    // Both conditions are needed. The support flag starts false and is set by
    // checkLiveActivitySupport after its answer, so the row can appear a moment after the card.
    // The feature flag is read on each draw, so a change shows at the next tick.
    if (isLiveActivitySupported_ && FeatureFlagManager::isEnabled(FeatureFlag::fastingLiveActivityEst2026)) {
      children.push_back(RamadanLiveActivityBanner({.prayerTimeManager = prayers_, .onToggle = [this] { onLiveActivityToggle(); }}));
    }
    return ui::Container({.padding = ui::EdgeInsets::all(Dimensions::dynamicSizeOf(16)),
                          .decoration = card(),
                          .child = ui::Column({.children = std::move(children),
                                               .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
  }

  // --- the day's fast ---

  ui::WidgetPtr dailyFastPrayers(ui::BuildContext& context, const AppLocalizations& l10n) {
    // Unlike the countdown, this section stays when a time is missing: the formatters accept an
    // empty value and return "Not available" in its place. With Fajr at 05:00 and Maghrib at 18:00
    // the English length reads "13 HR 0 MINS".
    auto fajr = timeOf(prayers_, mirvex::Prayer::fajr, 0);
    auto maghrib = timeOf(prayers_, mirvex::Prayer::maghrib, 0);
    ui::TextStyle grey = poppins(Dimensions::fontSize10(), kGrey, ui::FontWeight::w500);
    double gap = Dimensions::dynamicSizeOf(12);
    return ui::Column(
        {.children = {heading(l10n, grey, fastDurationText(l10n, fajr, maghrib)), ui::SizedBox({.height = 8}),
                      ui::Row({.children = {ui::Expanded({.child = buildPrayerTimeContainer(
                                                              context, l10n.fajr(), "ramadan_fajr_background.webp",
                                                              fastingTimeText(l10n, fajr, isMilitaryTime_), "fajr")}),
                                            ui::SizedBox({.width = gap}),
                                            ui::Expanded({.child = buildPrayerTimeContainer(
                                                              context, l10n.maghrib(), "ramadan_maghreb_background.webp",
                                                              fastingTimeText(l10n, maghrib, isMilitaryTime_),
                                                              "maghrib")})}})},
         .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
  }

  // The flex values 1, 2 and 1 give the length half of the row and each name a quarter, which
  // keeps the length centred whatever the names' widths. It is held to one line and cut with an
  // ellipsis, so a long translation cannot make the row taller.
  ui::WidgetPtr heading(const AppLocalizations& l10n, const ui::TextStyle& style, const std::string& length) {
    return ui::Row({.children = {ui::Expanded({.child = ui::Text(l10n.fAJR(), {.style = style})}),
                                 ui::Expanded({.flex = 2,
                                               .child = ui::Text(length, {.style = style,
                                                                          .textAlign = ui::TextAlign::center,
                                                                          .overflow = ui::TextOverflow::ellipsis,
                                                                          .maxLines = 1})}),
                                 ui::Expanded({.child = ui::Text(l10n.mAGHRIB(),
                                                                 {.style = style, .textAlign = ui::TextAlign::end})})}});
  }

  // `label` is the translated name for assistive technology, while `prayer` is the fixed key sent
  // to analytics, so reports do not vary with the language. The build context is left unnamed
  // because the tap handler uses the state's own.
  ui::WidgetPtr buildPrayerTimeContainer(ui::BuildContext&, const std::string& label, const std::string& image,
                                         const std::string& time, const std::string& prayer) {
    double height = Dimensions::dynamicSizeOf(86);
    // The fixed height bounds the stack, and StackFit::expand stretches the picture and the
    // centred time over all of it. The clip rounds the picture's corners.
    auto tile = ui::ClipRRect(
        {.borderRadius = ui::BorderRadius::circular(Dimensions::dynamicSizeOf(16)),
         .child = ui::SizedBox(
             {.height = height,
              .child = ui::Stack({.children = {ui::Positioned::fill(ui::Image::asset("assets/" + image,
                                                                                      {.fit = ui::BoxFit::cover,
                                                                                       .excludeFromSemantics = true})),
                                               ui::Center({.child = ui::Text(time, {.style = poppins(Dimensions::fontSize22(),
                                                                                                     kTileText,
                                                                                                     ui::FontWeight::w600)})})},
                                  .fit = ui::StackFit::expand})})});
    return ui::GestureDetector(
        {.onTap = [this, prayer] {
           runtime::unawaited(AnalyticsService::instance().trackWithMap(AnalyticsEvent::ramadanPrayerTimeTapped,
                                                                        core::Json{{"prayer", prayer}}));
           openMainTabs(context(), kPrayersTab);
         },
         .child = ui::Semantics({.label = label, .button = true, .excludeSemantics = true, .child = tile})});
  }

  // --- the dua card ---

  ui::WidgetPtr trendsWidget(const AppLocalizations& l10n) {
    // One eighteenth more than the 18-point size, so it scales with the device: 18 becomes 19 and
    // 36 becomes 38.
    double arabic = Dimensions::fontSize18() + Dimensions::fontSize18() / 18;
    // The pager scrolls sideways inside a vertically scrolling column, which sets no limit on
    // height, so it needs a fixed one. The order of its pages has to match duaViewName: Arabic,
    // transliteration, meaning.
    return ui::SizedBox(
        {.height = Dimensions::dynamicSizeOf(120),
         .child = ui::PageView({.controller = &duaPageController_,
                                .onPageChanged = [this](int page) { setState([&] { duaPageIndex_ = page; }); },
                                .children = {duaaReminderWidget(RamadanScreen::kDuaArabic, arabic, 1.8),
                                             duaaReminderWidget(RamadanScreen::kDuaTransliteration, 15, std::nullopt),
                                             duaaReminderWidget(l10n.ramadanDuaLaylatulQadrMeaning(), 13, std::nullopt)}})});
  }

  // An empty lineHeight keeps the font's natural spacing. Only the Arabic page passes a value,
  // 1.8, which leaves room for the vowel marks above and below the letters.
  ui::WidgetPtr duaaReminderWidget(const std::string& text, double size, std::optional<double> lineHeight) {
    ui::TextStyle style = poppins(size, ZandrelColor::coral, ui::FontWeight::w500);
    style.height = lineHeight;
    return ui::Container({.padding = ui::EdgeInsets::all(Dimensions::dynamicSizeOf(16)),
                          .decoration = card(),
                          .child = ui::Center({.child = ui::Text(text, {.style = style, .textAlign = ui::TextAlign::center})})});
  }

  // The 3 is the number of pages in trendsWidget, and the two must change together.
  ui::WidgetPtr trendsDotsWidget() { return pageDotsWidget(duaPageIndex_, 3); }

  int64_t todayPageIndex_ = 0;
  // Written only by the pager's onPageChanged, and read by the dots and the screenshot labels.
  int duaPageIndex_ = 0;
  runtime::Timer timer_;
  bool isMilitaryTime_ = true;
  bool militaryTimeRead_ = false;
  // The pager is given this controller's address, so it has to live as long as the state and
  // cannot be a local of the build.
  ui::PageController duaPageController_{0, true, 1.0};
  // False until the service has answered, so the switch is never offered on a guess.
  bool isLiveActivitySupported_ = false;
  bool wasRouteCurrent_ = false;
  std::unique_ptr<LifecycleEventHandler> lifecycleHandler_;
  // Not owned. Null when no manager is provided, in which case the page still draws, without the
  // countdown card.
  PrayerTimeManager* prayers_ = nullptr;
};

}  // namespace

// Page 0 and any number outside the pager's range share the default, so the result is always a
// usable label. The names are fixed English keys and do not depend on the app's language.
std::string RamadanScreen::duaViewName(int page) {
  switch (page) {
    case 1:
      return "duah_transliteration";
    case 2:
      return "duah_translation";
    default:
      return "duah_arabic";
  }
}

std::unique_ptr<ui::StateBase> RamadanScreen::createState() const { return std::make_unique<RamadanScreenState>(); }

}  // namespace tessarin
