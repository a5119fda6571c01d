/*
 * Shows a bottom sheet about a location permission and runs the requests behind its single button.
 * The opener suspends until the sheet is gone, while the state object draws scrolling text with
 * the button pinned over it. A tap starts one coroutine that carries the whole permission walk,
 * and a busy flag stops a second tap from starting another beside it. The coroutine can outlive
 * the sheet, so it holds a weak lifetime token and tests it before using members or the navigator.
 * Results reach the rest of the app through a flag on PrayerTimeManager.
 */
#include "tessarin/components/settings/always_on_location_info_modal.h"

#include "platform/permissions.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/permission_gate.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/view_helpers.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

double alwaysOnSize(double v) { return Dimensions::dynamicSizeOf(v); }

class AlwaysOnLocationInfoModalState : public ui::State<AlwaysOnLocationInfoModal> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const auto& media = ui::MediaQuery::of(context);
    // The bottom padding adds up the button's offset from the sheet's edge (60), its height (51)
    // and a gap of 16, so the end of the text can scroll clear of the button drawn over it. A
    // change to the button's height or offset below needs the same change here.
    ui::WidgetPtr column = ui::SingleChildScrollView(
        {.padding = ui::EdgeInsets::only(0, 0, 0, alwaysOnSize(60) + alwaysOnSize(51) + alwaysOnSize(16)),
         .child = ui::Column(
             {.children = {ui::SizedBox({.height = alwaysOnSize(15) + alwaysOnSize(20)}),
                           ui::Padding({.padding = ui::EdgeInsets::symmetric(alwaysOnSize(26), 0),
                                        .child = ui::Semantics(
                                            {.header = true,
                                             .child = ui::Text(
                                                 l10n.turnOnLocationPermissionsAlways(),
                                                 {.style = ui::TextStyle{.color = ui::Colors::white,
                                                                         .fontSize = alwaysOnSize(26),
                                                                         .fontWeight = ui::FontWeight::w600,
                                                                         .fontFamily = "Poppins"},
                                                  .textAlign = ui::TextAlign::center})})}),
                           ui::SizedBox({.height = alwaysOnSize(50)}),
                           ui::Center(
                               {.child = ui::Image("assets/location_graphic.png", {.height = alwaysOnSize(155), .excludeFromSemantics = true})}),
                           ui::SizedBox({.height = alwaysOnSize(50)}),
                           ui::Padding({.padding = ui::EdgeInsets::only(alwaysOnSize(40), 0, alwaysOnSize(20), 0),
                                        .child = ui::Text(l10n.turnOnLocationPermissionsAlwaysDescription(),
                                                          {.style = ui::TextStyle{.color =
                                                                                      ui::Colors::white.withOpacity(0.5),
                                                                                  .fontSize = alwaysOnSize(16),
                                                                                  .fontFamily = "Poppins"},
                                                           .textAlign = ui::TextAlign::left})})},
              .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
    const std::string label = l10n.settingsChangeToAlways();
    auto tap = [this] { runtime::unawaited(onButton(), "always permission"); };
    // The width is capped at 349 design units but leaves a margin of 16 on both sides of narrow
    // screens. At a scale of 1, a 375 wide screen gives min(349, 343) = 343, and a 400 wide one
    // gives min(349, 368) = 349.
    ui::WidgetPtr button = labelledTapTarget(
        label, tap,
        ui::Container({.alignment = ui::Alignment::center(),
                       .decoration = ui::BoxDecoration{.color = ZandrelColor::coral,
                                                       .borderRadius = ui::BorderRadius::circular(10)},
                       .width = std::min(alwaysOnSize(349), media.size.width - 2 * alwaysOnSize(16)),
                       .height = alwaysOnSize(51),
                       .child = ui::Text(label, {.style = ui::TextStyle{.color = ZandrelColor::navy,
                                                                        .fontSize = alwaysOnSize(18),
                                                                        .fontWeight = ui::FontWeight::w600,
                                                                        .fontFamily = "Poppins"},
                                                 .textAlign = ui::TextAlign::center,
                                                 .maxLines = 1})}));
    // The sheet has a fixed height of the screen's height divided by 1.4, so 840 gives 600. The
    // Stack fills it, the text takes the full area and the button is placed from the bottom edge,
    // so it stays put while the text scrolls.
    return ScreenshotScope(
        {.labels = {{"sheet", "always_on_location_info"}},
         .active = true,
         .child =
             ui::Container({.decoration = ui::BoxDecoration{.color = ZandrelColor::sheetNavy,
                                                            .borderRadius = ui::BorderRadius::vertical(
                                                                ui::Radius::circular(alwaysOnSize(15)), {})},
                            .width = ui::kInfinity,
                            .height = media.size.height / 1.4,
                            .child = ui::Stack(
                                {.children = {ui::Positioned::fill(column),
                                              ui::Positioned({.left = 0,
                                                              .right = 0,
                                                              .bottom = alwaysOnSize(60),
                                                              .child = ui::Center({.child = button})})}})})});
  }

 private:
  // Does nothing when the tree provides no PrayerTimeManager. It reads context(), so callers test
  // gone() first, and where the sheet is also closed this runs before close().
  void setFlag() {
    if (auto* prayers = ui::maybeRead<PrayerTimeManager>(context()))
      prayers->setLocationPermissionAlwaysOn(true);
  }
  void close() {
    if (mounted()) ui::Navigator::maybePop(context());
  }

  // The permission ladder; every step after a wait checks the sheet is still there.
  runtime::Future<void> onButton() {
    using platform::Permission;
    using platform::PermissionStatus;
    // Tested and set with no co_await in between, so a second tap during a pending request returns
    // here and no second system prompt is asked for.
    if (busy_) co_return;
    busy_ = true;
    // A destructor resets the flag on each way out, whether an early co_return, the normal end or
    // an exception. Without it one missed path would leave the button dead for as long as the
    // sheet is open.
    struct Clear {
      bool* busy;
      std::weak_ptr<void> alive;
      ~Clear() {
        // The coroutine may finish after the state is destroyed, and busy points into that state,
        // so the write happens only while the token is alive.
        if (!alive.expired()) *busy = false;
      }
    } clear{&busy_, lifetime()};
    std::weak_ptr<void> alive = lifetime();
    // The token must be tested first: mounted() is a member call and needs a living object, and
    // the short circuit skips it once the state has gone.
    auto gone = [&] { return alive.expired() || !mounted(); };
    auto inUse = co_await platform::Permissions::status(Permission::locationWhenInUse);
    if (gone()) co_return;
    if (inUse != PermissionStatus::granted) {
      auto answer = co_await PermissionGate::request(Permission::locationWhenInUse);
      if (gone()) co_return;
      // Always is requested only after when-in-use was granted. An answer that is neither granted
      // nor permanently denied matches no branch here, so the sheet stays open and the user can
      // tap again.
      if (answer == PermissionStatus::granted) {
        auto always = co_await PermissionGate::request(Permission::locationAlways);
        if (gone()) co_return;
        if (always == PermissionStatus::granted) setFlag();
        close();
      } else if (answer == PermissionStatus::permanentlyDenied) {
        (void)co_await platform::Permissions::openAppSettings();
        if (gone()) co_return;
        setFlag();
      }
      co_return;
    }
    // The status is read before asking, so a permission already held leads to no request.
    auto always = co_await platform::Permissions::status(Permission::locationAlways);
    if (gone() || always == PermissionStatus::granted) co_return;
    auto answer = co_await PermissionGate::request(Permission::locationAlways);
    if (gone()) co_return;
    if (answer == PermissionStatus::granted) {
      setFlag();
    } else if (answer == PermissionStatus::permanentlyDenied) {
      auto again = co_await PermissionGate::request(Permission::locationAlways);
      if (gone()) co_return;
      if (again == PermissionStatus::granted) {
        setFlag();
        close();
      } else if (again == PermissionStatus::permanentlyDenied) {
        // Not awaited, so the sheet closes without waiting for the settings page. The callback
        // captures nothing and can therefore run after this state is destroyed.
        platform::Permissions::openAppSettings().onComplete(
            [](const runtime::Future<bool>&) { ZandrelLogger::debug("done"); });
        close();
      }
    } else {
      // Reached by answers other than granted and permanently denied, such as a plain denial: the
      // sheet closes and the flag is not written.
      close();
    }
  }
  // True while onButton() is under way. build() does not read it, so it changes without setState.
  bool busy_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> AlwaysOnLocationInfoModal::createState() const {
  return std::make_unique<AlwaysOnLocationInfoModalState>();
}

// The sheet paints its own colour and rounded top corners, so the route's background is fully
// transparent and has no elevation; an opaque background would show behind the corners.
runtime::Future<void> showAlwaysOnLocationInfoModal(ui::BuildContext& context) {
  co_await ui::showModalBottomSheet(
      context, {.builder = [](ui::BuildContext&) { return ui::WidgetPtr(AlwaysOnLocationInfoModal()); },
                .backgroundColor = ui::Color(0x00000000),
                .elevation = 0.0,
                .isScrollControlled = true,
                .routeSettings = {.name = "always_on_location_info"}});
}

}  // namespace tessarin
