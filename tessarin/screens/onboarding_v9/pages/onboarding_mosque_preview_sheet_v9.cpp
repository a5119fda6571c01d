/*
 * Shows one mosque in a modal bottom sheet, with its map, dates and timetable for today, and
 * resolves to whether the user chose to add it. The client and the user's position are read once,
 * before the sheet opens, and passed in as arguments; the state then loads the timetable and turns
 * the outcome into a list, a loader or an error with a retry. Loads are numbered, so that a late
 * answer cannot overwrite the outcome of a newer one. The buttons pop the route with a bool, which
 * travels back to the caller of show.
 */
#include "tessarin/screens/onboarding_v9/pages/onboarding_mosque_preview_sheet_v9.h"

#include <memory>

#include "platform/device.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/masjid/masjid_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/prayer/additional_prayers.h"
#include "tessarin/backend/prayer/solar_day_night.h"
#include "tessarin/components/date_header/date_header.h"
#include "tessarin/components/masjid/masjid_map_view.h"
#include "tessarin/components/masjid/masjid_report_sheet.h"
#include "tessarin/components/masjid/masjid_timetable_list.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/services/masjid/masjid_times_client.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/animation/animation.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/raster/vector_animation.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

double previewSheetSize(double v) { return onboardingV9Size(v); }


// The outer node carries the label and the tap and shuts out the child's own semantics, so a
// screen reader meets one button and not a button with a text inside; that is why onTap is given
// twice. The opaque hit test lets the whole 40-high box take the tap, not just the letters.
ui::WidgetPtr secondaryAction(const std::string& label, std::function<void()> onTap, ui::Color color, const std::string& key) {
  return ui::Semantics(
      {.label = label, .button = true, .onTap = onTap, .excludeSemantics = true,
       .child = ui::GestureDetector({.onTap = onTap,
                                     .behavior = ui::HitTestBehavior::opaque,
                                     .child = ui::SizedBox({.height = previewSheetSize(40),
                                                            .child = ui::Center({.child = ui::Text(
                                                                                     label, {.style = ui::TextStyle{.color = color,
                                                                                                                    .fontSize = previewSheetSize(16),
                                                                                                                    .fontWeight = ui::FontWeight::w600,
                                                                                                                    .fontFamily = kOnboardingV9Font},
                                                                                             .maxLines = 1})})}),
                                     .key = ui::Key(key)})});
}

class PreviewState final : public ui::State<OnboardingMosquePreviewSheetV9> {
 public:
  void initState() override {
    // Created without being started: didChangeDependencies decides by the animation setting
    // whether it runs. One turn of the loader lasts 1.2 s.
    loader_ = ui::AnimationController::create(vsync(), {.duration = core::Duration::milliseconds(1200)});
    runtime::unawaited(load(), "onboarding mosque preview");
  }
  // Can run again while the sheet is open, so the loader is started only when it is not already
  // turning. With animations disabled it stops where it stands and shows as a still picture.
  void didChangeDependencies() override {
    auto* manager = ui::maybeWatch<MasjidManager>(context());
    epoch_ = manager ? manager->activeAccessEpoch() : std::nullopt;
    if (ui::MediaQuery::disableAnimationsOf(context())) {
      loader_->stop();
    } else if (!loader_->isAnimating()) {
      runtime::unawaited(loader_->repeat(), "onboarding mosque preview loader");
    }
  }
  // Raising the number makes a load that is still waiting fail its check, so it ends without
  // touching the state.
  void dispose() override {
    ++generation_;
    loader_->dispose();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const auto& a = widget().args;
    auto* manager = ui::maybeWatch<MasjidManager>(context);
    // Watched, not just read, so that a change in the manager rebuilds the sheet and the Report
    // action comes and goes with the epoch.
    epoch_ = manager ? manager->activeAccessEpoch() : std::nullopt;
    auto padding = ui::MediaQuery::paddingOf(context);
    // 96.5 % of the height inside the safe area: a screen of 844 with insets of 47 and 34 leaves
    // 763, which gives about 736.
    double h = 0.965 * (ui::MediaQuery::sizeOf(context).height - padding.top - padding.bottom);
    // The mosque's local time, not the device's: for a mosque in another timezone the dates and
    // the timetable follow its day.
    core::DateTime now = MasjidLocalClock::localNow(a.mosque);
    // fadeTo is the colour the sheet's gradient has at the map's lower edge, so that no seam shows
    // there. The formula repeats the stops 0.3 and 0.6 of the gradient below, and the two must
    // change together. A map of 190 in a sheet of 475 ends at 0.4, and (0.4 - 0.3) / 0.3 is a
    // third of the way to sheetNavy; in a sheet of 736 it ends at 0.26, which clamps to 0, the top
    // colour.
    ui::WidgetPtr map = MasjidMapView({.masjid = a.mosque,
                                       .showRoute = true,
                                       .focus = true,
                                       .userPosition = a.userPosition,
                                       .isNight = true,
                                       .fadeTo = ui::Color::lerp(ZandrelColor::nightModeTopOfGradient, ZandrelColor::sheetNavy, std::clamp((previewSheetSize(190) / h - 0.3) / 0.3, 0.0, 1.0)),
                                       .pillBackground = MasjidMapHeader::pillBackground(true),
                                       .pillForeground = ui::Colors::white,
                                       .pinColor = ui::Colors::white,
                                       .pinGlyphColor = OnboardingV9Colors::navy,
                                       .showsDirectionsControl = true,
                                       .height = previewSheetSize(190),
                                       .key = ui::Key("onboarding_masjid_map_" + a.mosque.id)});
    int64_t today = AdditionalPrayersService::calendarStartIndex();
    // The Islamic day begins at sunset, so the Hijri header is told whether the sun has set at the
    // mosque, by the mosque's timezone and coordinates.
    bool afterSunset = SolarDayNight::isAfterSunsetAt(a.mosque.timezone, a.mosque.lat, a.mosque.lng);
    ui::WidgetPtr dates = ui::Column({.children = {CurrentDateWidget({.pageIndex = today, .isNightTheme = true, .date = now}),
                                                   HijriDateWidget({.pageIndex = today,
                                                                    .isNightTheme = true,
                                                                    .showYear = true,
                                                                    .date = now,
                                                                    .isIslamicNight = afterSunset,
                                                                    .hideIndicator = true})},
                                      .mainAxisSize = ui::MainAxisSize::min});
    // Repeats the layout of the actions below: the button's slot, the 36 of top padding (unscaled
    // in both places), the row of 40 and half the bottom inset. A change to one needs the same
    // change to the other, or the last prayer row stays hidden behind the buttons.
    double actionsHeight = OnboardingButtonV9::slotHeight() + 36 + previewSheetSize(40) + padding.bottom / 2;
    ui::WidgetPtr body = ui::SingleChildScrollView(
        {.padding = ui::EdgeInsets::only(previewSheetSize(20), 0, previewSheetSize(20), actionsHeight),
         .child = ui::Column({.children = {ui::SizedBox({.height = previewSheetSize(8)}), dates, ui::SizedBox({.height = previewSheetSize(18)}), times(context, l10n, now),
                                           ui::SizedBox({.height = previewSheetSize(16)})},
                              .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
    ui::WidgetList secondary;
    // Report needs an epoch to be filed under. Without one Cancel is the row's only child and
    // takes its full width.
    if (epoch_) {
      // Copied into the closure, so the report carries the epoch this build showed even if epoch_
      // has changed or emptied by the time of the tap.
      int64_t epoch = *epoch_;
      secondary.push_back(ui::Expanded({.child = secondaryAction(l10n.masjidReport(), [this, epoch] {
        // The tap comes after build has returned, so it uses the state's own context and not
        // build's parameter.
        runtime::unawaited(MasjidReportSheet::show(this->context(), epoch, MasjidReportEntry::pill, widget().args.mosque,
                                                   MasjidReportSurface::preview),
                           "mosque report");
      }, ui::Color(0xFFFF453A), "onboarding_mosque_preview_report")}));
    }
    secondary.push_back(ui::Expanded({.child = secondaryAction(l10n.masjidPreviewCancel(), [this] { close(false); },
                                                               ui::Colors::white.withOpacity(0.72), "onboarding_mosque_preview_cancel")}));
    // The scrim under the actions: clear at its top, 85 % at 45 % of its height, whole at its
    // foot; the times scroll under it (their list reserves the actions' height, so that its
    // last row scrolls clear of them).
    ui::WidgetPtr actions = ui::Container(
        {.padding = ui::EdgeInsets::only(previewSheetSize(24), 36, previewSheetSize(24), padding.bottom / 2),
         .decoration = ui::BoxDecoration{.gradient = ui::LinearGradient{.begin = ui::Alignment::topCenter(),
                                                                         .end = ui::Alignment::bottomCenter(),
                                                                         .colors = {ZandrelColor::sheetNavy.withOpacity(0),
                                                                                    ZandrelColor::sheetNavy.withOpacity(0.85),
                                                                                    ZandrelColor::sheetNavy},
                                                                         .stops = {0, 0.45, 1}}},
         .child = ui::Column({.children = {OnboardingButtonV9({.label = l10n.masjidNearbyAdd(),
                                                               .onTap = [this] { close(true); },
                                                               .key = ui::Key("onboarding_mosque_preview_add")}),
                                           ui::Row({.children = std::move(secondary)})},
                              .mainAxisSize = ui::MainAxisSize::min,
                              .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
    // The fixed height gives the Expanded a bound to fill under the map. The clip cuts the map to
    // the rounded top corners, and the expanded Stack lets the times run the full height behind
    // the actions.
    return ui::Container(
        {.decoration = ui::BoxDecoration{.gradient = ui::LinearGradient{.begin = ui::Alignment::topCenter(),
                                                                        .end = ui::Alignment::bottomCenter(),
                                                                        .colors = {ZandrelColor::nightModeTopOfGradient, ZandrelColor::sheetNavy},
                                                                        .stops = {0.3, 0.6}},
                                         .borderRadius = ui::BorderRadius::vertical(ui::Radius::circular(previewSheetSize(15)), ui::Radius::circular(0))},
         .height = h,
         .clipBehavior = ui::Clip::antiAlias,
         .child = ui::Column({.children = {map, ui::Expanded({.child = ui::Stack({.children = {body, ui::Positioned({.left = 0.0,
                                                                                                                     .right = 0.0,
                                                                                                                     .bottom = 0.0,
                                                                                                                     .child = actions})},
                                                                                  .fit = ui::StackFit::expand})})},
                              .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
  }

 private:
  // A finished load leaves either day_ set or failed_ true, so having neither means that one is
  // still running. That gives the three outcomes: error, loader, list.
  ui::WidgetPtr times(ui::BuildContext& context, const AppLocalizations& l10n, const core::DateTime& now) {
    const auto& a = widget().args;
    if (!day_ && failed_) {
      return ui::Column({.children = {ui::Text(l10n.masjidTimesLoadError(a.mosque.displayName()),
                                               {.style = ui::TextStyle{.color = ui::Colors::white.withOpacity(0.8),
                                                                       .fontSize = Dimensions::dynamicSizeOf(14),
                                                                       .fontFamily = kOnboardingV9Font},
                                                .textAlign = ui::TextAlign::center}),
                                      secondaryAction(l10n.retry(), [this] { runtime::unawaited(load(), "onboarding mosque preview"); },
                                                      OnboardingV9Colors::peach, "onboarding_mosque_preview_retry")},
                         .mainAxisSize = ui::MainAxisSize::min});
    }
    // First load or retry under way. The live region lets a screen reader announce the loading
    // without being moved there.
    if (!day_) {
      return ui::SizedBox({.height = previewSheetSize(400),
                           .child = ui::Center({.child = ui::Semantics({.label = l10n.masjidTimesLoading(),
                                                                        .liveRegion = true,
                                                                        .child = ui::raster::VectorAnimationView(
                                                                            {.asset = OnboardingMosquePreviewSheetV9::kLoaderAsset,
                                                                             .progress = loader_,
                                                                             .width = previewSheetSize(96),
                                                                             .height = previewSheetSize(96)})})})});
    }
    auto* prayers = ui::maybeRead<PrayerTimeManager>(context);
    // A debug override wins over the manager's setting; with neither an override nor a manager the
    // value is false.
    bool military = PrayerTimeManager::militaryTimeDebugOverride().value_or(prayers && prayers->militaryTime());
    return MasjidTimetableList({.masjid = a.mosque,
                                .date = now,
                                .isToday = true,
                                .isNight = true,
                                .isLargeScreen = Device::get().isLargeScreen,
                                .militaryTime = military,
                                .ink = ui::Colors::white,
                                .now = now,
                                .day = day_,
                                .timesReliable = reliable_,
                                .prayerNames = {l10n.fajr(), l10n.sunrise(), l10n.dhuhr(), l10n.asr(), l10n.maghrib(), l10n.isha()},
                                .key = ui::Key("onboarding_mosque_preview_times")});
  }

  // Started by initState and by Retry. A failing request comes back as today.failed, not as an
  // exception, so it reaches the error view through the same path as an answer.
  runtime::Future<void> load() {
    // The first load is 1. Two quick taps on Retry take 2 and 3; the answer to 2 then finds 3 here
    // and is dropped.
    int64_t g = ++generation_;
    // True only on a retry, where it brings the loader back. On the first load failed_ is still
    // false, so initState does not cause a setState.
    if (failed_) setState([this] { failed_ = false; });
    // Taken before the wait, because the state may be gone after it.
    auto alive = lifetime();
    const auto& a = widget().args;
    auto fetching = OnboardingMosquePreviewSheetV9::fetchToday(a.client, a.mosque);
    OnboardingMosquePreviewSheetV9::Today today = co_await fetching;
    // The order matters: mounted() and generation_ belong to this object, so they may be read only
    // once alive has shown that it still exists.
    if (alive.expired() || !mounted() || g != generation_) co_return;
    setState([&] {
      day_ = today.day;
      // A failed request says nothing about reliability, so the last known value stays.
      if (!today.failed) reliable_ = today.reliable;
      // An answer without a day counts as a failure too; otherwise the loader would turn forever
      // with no way to retry.
      failed_ = today.failed || !today.day;
    });
  }

  // The any must hold exactly a bool, since show casts it back to that type.
  void close(bool answer) { ui::Navigator::maybePop(context(), std::any(answer)); }

  std::shared_ptr<ui::AnimationController> loader_;
  std::optional<MasjidDay> day_;
  // Empty until a request has succeeded; passed on to the list as it is.
  std::optional<bool> reliable_;
  std::optional<int64_t> epoch_;
  bool failed_ = false;
  // The number of the newest load; a load that no longer matches it must not write the fields
  // above.
  int64_t generation_ = 0;
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingMosquePreviewSheetV9::createState() const { return std::make_unique<PreviewState>(); }

// Prefers the day whose date equals the key, then the first day, then nothing. With days A and B,
// key B gives B and key C gives A, so an answer dated differently from the key still shows its
// times. The day is returned as a copy and does not depend on the result.
std::optional<MasjidDay> OnboardingMosquePreviewSheetV9::dayFor(const MasjidTimetableResult& result, const std::string& key) {
  for (const auto& d : result.days)
    if (d.date == key) return d;
  if (!result.days.empty()) return result.days.front();
  return std::nullopt;
}

runtime::Future<OnboardingMosquePreviewSheetV9::Today> OnboardingMosquePreviewSheetV9::fetchToday(
    MasjidTimesClient* client, const MasjidSummary& mosque) {
  Today today;
  core::DateTime now = MasjidLocalClock::localNow(mosque);
  try {
    // Thrown into the catch below, so having no client ends in the same error view as a failed
    // request.
    if (!client) throw std::runtime_error("no mosque-times client");
    // The same moment as both ends asks for the one day. mosque is a reference that the coroutine
    // does not keep alive, so it is read up to this call and not after the wait.
    MasjidTimetableResult r = co_await client->timetable(mosque.id, now, now);
    today.day = dayFor(r, MasjidManager::dateKey(now));
    today.reliable = r.timesReliable;
  } catch (...) {
    today.failed = true;
  }
  co_return today;
}

runtime::Future<bool> OnboardingMosquePreviewSheetV9::show(ui::BuildContext& context, const MasjidSummary& mosque) {
  // Looked up before the wait, while the caller's context is certain to be there. The client is
  // held as a bare pointer and has to outlive the sheet.
  auto* client = ui::maybeRead<MasjidTimesClient>(context);
  auto* manager = ui::maybeRead<MasjidManager>(context);
  std::optional<std::pair<double, double>> position = manager ? manager->userPosition() : std::nullopt;
  // The builder captures copies, because it may run again while the sheet is open. The route's own
  // background is transparent since the sheet paints its gradient and rounded corners itself.
  auto opening = ui::showModalBottomSheet(
      context, {.builder = [mosque, client, position](ui::BuildContext&) {
                  return ui::WidgetPtr(OnboardingMosquePreviewSheetV9({.mosque = mosque, .client = client, .userPosition = position}));
                },
                .backgroundColor = ui::Colors::transparent,
                .elevation = 0.0,
                .routeSettings = {.name = "onboarding_mosque_preview"}});
  std::any answer = co_await opening;
  // The pointer form of any_cast gives null for an empty any instead of throwing, so a sheet
  // closed without an answer, such as by a swipe, counts as no.
  const bool* add = std::any_cast<bool>(&answer);
  co_return add && *add;
}

}  // namespace tessarin
