/*
 * Draws one mosque's map, dates and timetable for today at a given screen size, as if it filled a
 * phone of its own. The state starts load() once in initState; the answer lands in day_, reliable_
 * and failed_, and times() picks the error, the loader or the list from them. A generation number
 * ties each answer to the load that asked for it. build replaces the surrounding MediaQuery so
 * that the content lays itself out for the mock phone and not for the real device.
 */
#include "tessarin/screens/onboarding_v9/pages/onboarding_mosque_times_screen_v9.h"

#include <memory>

#include "runtime/future_utils.h"
#include "tessarin/backend/managers/masjid/masjid_manager.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/backend/prayer/solar_day_night.h"
#include "tessarin/components/date_header/date_header.h"
#include "tessarin/components/masjid/masjid_map_view.h"
#include "tessarin/components/masjid/masjid_timetable_list.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_mosque_preview_sheet_v9.h"
#include "tessarin/services/masjid/masjid_times_client.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/animation/animation.h"
#include "ui/raster/vector_animation.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

// The two lists run in parallel: stops[i] is the position of colors[i], from 0 at the top to 1 at
// the bottom. Both the screen's gradient and the map's fade colour are taken from them.
struct Backdrop {
  std::vector<ui::Color> colors;
  std::vector<double> stops;
};

// Day, for example, goes from pale blue at the very top to white at 0.26, which is 208 on an 800
// high screen. The return after the switch covers values outside the enum with the night colours.
Backdrop backdropFor(TimelapseTheme theme) {
  switch (theme) {
    case TimelapseTheme::night: return {{ZandrelColor::nightModeTopOfGradient, ZandrelColor::sheetNavy}, {0.2, 0.4}};
    case TimelapseTheme::fajr: return {{ZandrelColor::blushPink, ui::Colors::white}, {0.07, 0.25}};
    case TimelapseTheme::day: return {{ZandrelColor::paleSkyBlue, ui::Colors::white}, {0.0, 0.26}};
  }
  return {{ZandrelColor::nightModeTopOfGradient, ZandrelColor::sheetNavy}, {0.2, 0.4}};
}

class TimesScreenState final : public ui::State<OnboardingMosqueTimesScreenV9> {
 public:
  void initState() override {
    // Created here but not started, since whether it may run depends on the MediaQuery that
    // didChangeDependencies reads next.
    loader_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(1200)});
    // failed_ is still false at this point, so load() reaches its first await without calling
    // setState during initState.
    runtime::unawaited(load(), "onboarding mosque times");
  }
  void didChangeDependencies() override {
    if (ui::MediaQuery::disableAnimationsOf(context())) {
      loader_->stop();
    } else if (!loader_->isAnimating()) {
      // Dependencies can change many times while the screen is up. The isAnimating check keeps
      // such a change from restarting the loader, and lets it resume if animations are allowed
      // again.
      runtime::unawaited(loader_->repeat(), "onboarding mosque times loader");
    }
  }
  void dispose() override {
    // Makes the number held by a load still under way out of date, so its answer is dropped.
    ++generation_;
    loader_->dispose();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& a = widget().args;
    const auto& l10n = *AppLocalizations::of(context);
    bool night = a.theme == TimelapseTheme::night;
    ui::Color ink = night ? ui::Colors::white : ZandrelColor::navy;
    Backdrop back = backdropFor(a.theme);
    // The same now goes to both date headers and to the timetable, so they agree on the day even
    // when a build falls close to midnight.
    core::DateTime now = MasjidLocalClock::localNow(a.masjid);
    int64_t today = AdditionalPrayersService::calendarStartIndex();
    // The Islamic date changes at sunset, not at midnight, so the Hijri header needs this flag
    // next to the date. It is worked out from the mosque's own time zone and position.
    bool afterSunset = SolarDayNight::isAfterSunsetAt(a.masjid.timezone, a.masjid.lat, a.masjid.lng);
    std::vector<double> stops = back.stops;
    // A copy of the real data in which only the size, the insets and the text scale are replaced.
    // A large system font would otherwise overflow the fixed mock screen, while other settings,
    // such as disabled animations, still reach the children.
    auto data = ui::MediaQuery::of(context);
    data.size = a.screenSize;
    data.padding = data.viewPadding = ui::EdgeInsets::only(0, 62, 0, 34);
    data.viewInsets = ui::EdgeInsets{};
    data.textScaler = ui::TextScaler{};
    // The builder runs at layout, after build has returned, so it captures its values by copy,
    // including a, which is only a reference in build.
    ui::WidgetPtr map = ui::LayoutBuilder([a, night, ink, back, stops](ui::BuildContext&, const ui::BoxConstraints& box) -> ui::WidgetPtr {
      // An unbounded height would give an infinite map and a useless gradient position, so 300
      // stands in for it. The map starts at the top of the screen, so h divided by the screen
      // height is where its lower edge falls on the gradient: 320 of 800 gives 0.4, the stop at
      // which the night gradient reaches its second colour, and the map fades into what lies
      // behind it.
      double h = std::isfinite(box.maxHeight) ? box.maxHeight : 300;
      return ui::IgnorePointer({.child = MasjidMapView({.masjid = a.masjid,
                                                        .showRoute = true,
                                                        .focus = true,
                                                        .isNight = night,
                                                        .fadeTo = gradientColorAt(back.colors, stops, h / a.screenSize.height),
                                                        .pillBackground = MasjidMapHeader::pillBackground(night),
                                                        .pillForeground = ink,
                                                        .pinColor = night ? ui::Colors::white : ZandrelColor::navy,
                                                        .pinGlyphColor = night ? ZandrelColor::navy : ui::Colors::white,
                                                        .showsDirectionsControl = true,
                                                        .height = h,
                                                        .key = ui::Key("onboarding_mock_map_" + a.masjid.id)})});
    });
    // The map takes the height that the dates and the times leave over, so it changes size when
    // the loader gives way to the list.
    ui::WidgetPtr column = ui::Column(
        {.children = {ui::Expanded({.child = map}), ui::SizedBox({.height = 8}),
                      CurrentDateWidget({.pageIndex = today, .isNightTheme = night, .date = now}),
                      HijriDateWidget({.pageIndex = today, .isNightTheme = night, .showYear = true, .date = now,
                                       .isIslamicNight = afterSunset, .hideIndicator = true}),
                      ui::Padding({.padding = ui::EdgeInsets::only(20, 0, 20, 64), .child = times(l10n, now, night, ink)})},
         .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
    return ui::MediaQuery(
        {.data = data,
         .child = ui::ClipRect({.child = ui::SizedBox(
                                    {.width = a.screenSize.width,
                                     .height = a.screenSize.height,
                                     .child = ui::DecoratedBox({.decoration = ui::BoxDecoration{.gradient = ui::LinearGradient{
                                                                    .begin = ui::Alignment::topCenter(),
                                                                    .end = ui::Alignment::bottomCenter(),
                                                                    .colors = back.colors,
                                                                    .stops = back.stops}},
                                                                .child = column})})})});
  }

 private:
  ui::WidgetPtr times(const AppLocalizations& l10n, const core::DateTime& now, bool night, ui::Color ink) {
    const auto& a = widget().args;
    // The order of the tests decides what is shown: no day with a failure gives the error, no day
    // without one means a load is still running, and a day leads to the list.
    if (!day_ && failed_) {
      auto retry = [this] { runtime::unawaited(load(), "onboarding mosque times"); };
      return ui::Column(
          {.children = {ui::Text(l10n.masjidTimesLoadError(a.masjid.displayName()),
                                 {.style = ui::TextStyle{.color = ink.withOpacity(0.8), .fontSize = 14, .fontFamily = kOnboardingV9Font},
                                  .textAlign = ui::TextAlign::center}),
                        ui::Semantics({.label = l10n.retry(), .button = true, .onTap = retry, .excludeSemantics = true,
                                       .child = ui::GestureDetector({.onTap = retry,
                                                                     .behavior = ui::HitTestBehavior::opaque,
                                                                     .child = ui::SizedBox({.height = 44,
                                                                                            .child = ui::Center({.child = ui::Text(
                                                                                                                     l10n.retry(),
                                                                                                                     {.style = ui::TextStyle{
                                                                                                                          .color = OnboardingV9Colors::peach,
                                                                                                                          .fontSize = 16,
                                                                                                                          .fontWeight = ui::FontWeight::w600,
                                                                                                                          .fontFamily = kOnboardingV9Font}})})}),
                                                                     .key = ui::Key("onboarding_mock_times_retry")})})},
           .mainAxisSize = ui::MainAxisSize::min});
    }
    if (!day_) {
      // The fixed height keeps room for the times while they load. The live region lets a screen
      // reader announce the wait, and the fajr and day themes share one loader asset.
      return ui::SizedBox({.height = 300,
                           .child = ui::Center({.child = ui::Semantics({.label = l10n.masjidTimesLoading(),
                                                                        .liveRegion = true,
                                                                        .child = ui::raster::VectorAnimationView(
                                                                            {.asset = night ? OnboardingMosquePreviewSheetV9::kLoaderAsset
                                                                                            : "assets/loaders/tasbih_day.json",
                                                                             .progress = loader_,
                                                                             .width = 72.0,
                                                                             .height = 72.0})})})});
    }
    // isToday can be a constant because date and now are the same moment. The names are given by
    // position, in the order of the day from fajr to isha with sunrise second, so the order must
    // not change.
    return ui::IgnorePointer({.child = MasjidTimetableList({.masjid = a.masjid,
                                                            .date = now,
                                                            .isToday = true,
                                                            .isNight = night,
                                                            .militaryTime = a.use24h,
                                                            .ink = ink,
                                                            .now = now,
                                                            .day = day_,
                                                            .timesReliable = reliable_,
                                                            .prayerNames = {l10n.fajr(), l10n.sunrise(), l10n.dhuhr(), l10n.asr(),
                                                                            l10n.maghrib(), l10n.isha()},
                                                            .key = ui::Key("onboarding_mock_times_" + a.masjid.id)})});
  }

  // Fetches today's times and stores them if they are still wanted. Each call takes a new number:
  // if a second call starts while the first waits, generation_ is 2, the first finds its own 1 out
  // of date and leaves without writing.
  runtime::Future<void> load() {
    int64_t g = ++generation_;
    // Clearing the failure first makes times() show the loader in place of the error while the new
    // answer is on its way.
    if (failed_) setState([this] { failed_ = false; });
    auto alive = lifetime();
    // This reference is used only before the await. The widget may be replaced while the coroutine
    // is suspended, so it must not be read afterwards.
    const auto& a = widget().args;
    auto fetching = OnboardingMosquePreviewSheetV9::fetchToday(a.client, a.masjid);
    OnboardingMosquePreviewSheetV9::Today today = co_await fetching;
    // The token comes first because the other two tests read members, which is allowed only while
    // the state exists.
    if (alive.expired() || !mounted() || g != generation_) co_return;
    setState([&] {
      // An answer without a day replaces the old one too. It counts as failed even if the fetch
      // itself went through, since there would be nothing to list, while a failed fetch leaves
      // reliable_ as it was.
      day_ = today.day;
      if (!today.failed) reliable_ = today.reliable;
      failed_ = today.failed || !today.day;
    });
  }

  std::shared_ptr<ui::AnimationController> loader_;
  std::optional<MasjidDay> day_;
  // Empty until a fetch has succeeded, so the list can tell an unknown reliability from a negative
  // one.
  std::optional<bool> reliable_;
  bool failed_ = false;
  int64_t generation_ = 0;
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingMosqueTimesScreenV9::createState() const { return std::make_unique<TimesScreenState>(); }

}  // namespace tessarin
