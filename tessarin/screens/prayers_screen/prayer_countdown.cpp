/*
 * Draws the current prayer's name and a ticking count to the next prayer. The name comes from the
 * manager's day schedule by way of CurrentPrayerName. The count keeps a schedule in its state and,
 * on each one-second redraw, subtracts the present time from that schedule's next prayer. A
 * listener on the manager only drops the kept schedule, and the following redraw fetches a new
 * one. Without a manager, or when no schedule can be made, the count's text is empty.
 */
#include "tessarin/screens/prayers_screen/prayer_countdown.h"

#include "platform/in_app_browser.h"
#include "platform/settings.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/prayers_screen/prayer_countdown_text.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/blurry_container.h"
#include "tessarin/widgets/shared_components.h"
#include "tessarin/widgets/zandrel_text_styles.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {

ui::WidgetPtr CurrentPrayerTextWidget::build(ui::BuildContext& context) const {
  auto* l10n = AppLocalizations::of(context);
  auto* manager = ui::maybeWatch<PrayerTimeManager>(context);
  // Index 5 is Isha; it stays when no manager is provided and when daySchedule throws.
  int index = 5;
  if (manager) {
    try {
      // The sunrise a current sunrise began at (tomorrow's, where its Fajr began before midnight).
      const DaySchedule schedule = manager->daySchedule();
      // indexFor reads the second argument only when the current prayer is 2 (sunrise), so the
      // current prayer's own time can be passed whichever prayer it is.
      index = CurrentPrayerName::indexFor(int(schedule.currentPrayer()), schedule.currentPrayerTime(),
                                          core::DateTime::now());
    } catch (const std::exception&) {
      // No times without a place: the Isha label, as before Fajr.
    }
  }
  return ui::Text(CurrentPrayerName::text(*l10n, index),
                  {.style = ZandrelTextStyle::currentPrayerHeader(args.color, args.isTablet), .maxLines = 1});
}

ui::WidgetPtr PrayerCountdownSemantics::build(ui::BuildContext&) const {
  // The child's own semantics are excluded, so a screen reader gets the label and value without
  // reading the drawn text a second time.
  return ui::Semantics({.label = label, .value = value, .excludeSemantics = true, .child = child});
}

namespace {

class PrayerPageCountdownState : public ui::State<PrayerPageCountdown> {
  runtime::Timer timer_;
  // The prayer day the count reads; made again once the next prayer begins, the local day ends
  // or the manager's settings change, not at every second's redraw.
  std::optional<DaySchedule> schedule_;
  // Not owned. It has to be alive whenever follow moves away from it, because follow calls
  // removeListener on it.
  PrayerTimeManager* scheduleManager_ = nullptr;
  runtime::ChangeNotifier::ListenerId managerListener_ = 0;

  // Moves the listener from the old manager to the new one and drops the schedule the old one
  // made. Every build comes through here, so the early return is what stops a further listener
  // being added each second. Null detaches without attaching.
  void follow(PrayerTimeManager* manager) {
    if (manager == scheduleManager_) return;
    if (scheduleManager_) scheduleManager_->removeListener(managerListener_);
    schedule_.reset();
    scheduleManager_ = manager;
    // No setState is needed: the periodic timer redraws anyway, and countdownText then refills the
    // empty schedule.
    if (manager) managerListener_ = manager->addListener([this] { schedule_.reset(); });
  }

  std::string countdownText(ui::BuildContext& context) {
    auto* l10n = AppLocalizations::of(context);
    auto* manager = ui::maybeRead<PrayerTimeManager>(context);
    follow(manager);
    if (!manager) return "";
    try {
      const core::DateTime now = core::DateTime::now();
      // One value of now serves both this check and the subtraction, so the clock cannot pass the
      // next prayer between the two.
      if (!schedule_ || !schedule_->holdsAt(now)) schedule_ = manager->daySchedule();
      core::Duration d = schedule_->nextPrayerTime() - now;
      return prayerCountdownText(*l10n, d, countdownPrayerName(*l10n, int(schedule_->nextPrayer())));
    } catch (const std::exception&) {
      // With the schedule dropped, the next tick asks the manager again, so the count comes back
      // by itself once times are available.
      schedule_.reset();
      return "";
    }
  }

 public:
  void initState() override {
    timer_ = runtime::Timer::periodic(core::Duration::seconds(1), [this](runtime::Timer&) {
      // The empty setState only requests a rebuild, which reads the clock afresh. The mounted
      // check keeps a tick from calling it on a state that has left the tree.
      if (mounted()) setState([] {});
    });
  }
  void dispose() override {
    timer_.cancel();
    // The listener captures this, so it must be removed before the state is destroyed.
    follow(nullptr);
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& a = widget().args;
    auto* l10n = AppLocalizations::of(context);
    bool tablet = Device::get().isLargeScreen;
    std::string text = countdownText(context);
    // A given containerColor wins and is used unchanged; otherwise the Fajr theme comes before the
    // night or day choice, each at 4 percent opacity.
    ui::Color tint = a.containerColor.value_or(
        a.fajrTheme ? ZandrelColor::sheetNavy.withOpacity(0.04)
                    : a.isNight ? ui::Color(0xFFFFFFFF).withOpacity(0.04) : ui::Color(0xFF0E233C).withOpacity(0.04));
    ui::WidgetPtr label = ui::Text(text, {.style = ui::TextStyle{.color = a.textColor,
                                                                 .fontSize = tablet ? 20.0 : Dimensions::fontSize14(),
                                                                 .height = 1.35,  // Poppins digits beside Arabic letters still fit the 20 units inside the padding
                                                                 .fontFamily = "Poppins"},
                                          .maxLines = 1});
    double h = Dimensions::dynamicSizeOf(24);
    ui::EdgeInsets pad = ui::EdgeInsets::symmetric(8, 2);
    ui::WidgetPtr box;
    if (a.fajrTheme) {
      box = ui::Container({.alignment = ui::Alignment::center(), .padding = pad,
                           .decoration = ui::BoxDecoration{.color = tint, .borderRadius = ui::BorderRadius::circular(15)},
                           .height = h, .child = label});
    } else {
      // The widthFactor of 1.0 makes Center as wide as the label; without it, Center would take
      // all the width it is allowed.
      box = BlurryContainer({.color = tint, .blur = 2, .padding = pad, .borderRadius = 15,
                             .shadowColor = ui::Color(0xFF000000).withOpacity(0.26), .height = h,
                             .child = ui::Center({.widthFactor = 1.0, .child = label})});
    }
    // Only the count's box is wrapped, so the partner badge added below stays outside the merged
    // label and value.
    ui::WidgetList row{PrayerCountdownSemantics(l10n->nextPrayerCountdown(), text, box)};
    // Tested on each build, so the one-second redraw removes the badge while the screen stays
    // open.
    if (core::DateTime::now().isBefore(PrayerPageCountdown::partnerBadgeEnd())) {
      row.push_back(ui::SizedBox({.width = Dimensions::dynamicSizeOf(10)}));
      double s = Dimensions::dynamicSizeOf(25);
      row.push_back(ui::GestureDetector(
          {.onTap = [] {
             // The campaign's page is a setting; the in-app browser shows it without reader mode.
             std::string url = platform::Settings::get("ZANDREL_PARTNER_CAMPAIGN_URL");
             if (!url.empty()) runtime::unawaited(platform::InAppBrowser::instance().open(url), "partner page");
           },
           .child = ui::Container(
               {.alignment = ui::Alignment::center(),
                .decoration = ui::BoxDecoration{.color = tint, .borderRadius = ui::BorderRadius::circular(6)},
                .width = s, .height = s,
                .child = ImageAssetWidget({.assetName = a.isNight ? "mtn_icon_light_mod2.png" : "mtn_icon_dark_mod2.png",
                                           .height = Dimensions::dynamicSizeOf(12)})})}));
    }
    return ui::Row({.children = std::move(row), .mainAxisSize = ui::MainAxisSize::min});
  }
};

}  // namespace

std::unique_ptr<ui::StateBase> PrayerPageCountdown::createState() const {
  return std::make_unique<PrayerPageCountdownState>();
}

}  // namespace tessarin
