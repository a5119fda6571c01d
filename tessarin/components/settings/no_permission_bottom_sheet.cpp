/*
 * Keeps a sheet up that asks for the location permission until a check finds it granted. The
 * button only opens the app settings; the way back is a lifecycle observer, registered in
 * initState, that starts checkPermissions when the app resumes. A granted status pops the route,
 * and other statuses leave it in place. The observer lives as long as the state and must be
 * unregistered before it is destroyed.
 */
#include "tessarin/components/settings/no_permission_bottom_sheet.h"

#include "platform/permissions.h"
#include "runtime/future_utils.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/lifecycle_event_handler.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {
double size(double v) { return Dimensions::dynamicSizeOf(v); }
constexpr ui::Color kWhite{0xFFFFFFFF};
}  // namespace

void NoPermissionBottomSheetState::initState() {
  observer_ = std::make_unique<LifecycleEventHandler>(
      [this] {
        if (!mounted()) return;
        // The check starts on the way back into the app, since the permission can be changed in
        // the system settings while this sheet waits. It isn't awaited, so setState returns at
        // once and the answer is handled in checkPermissions.
        setState([this] {
          ZandrelLogger::debug("Resumed - PERMISSION DIALOG");
          runtime::unawaited(checkPermissions(), "location permission check");
        });
      },
      [] {});
  // The binding gets a raw pointer while observer_ keeps the ownership, so the handler must stay
  // alive until dispose removes it.
  ui::Binding::instance().addObserver(observer_.get());
}

void NoPermissionBottomSheetState::dispose() {
  // Remove first, then destroy: in the opposite order the binding would be left with a dangling
  // pointer and could call it at the next lifecycle change.
  if (observer_) ui::Binding::instance().removeObserver(observer_.get());
  observer_.reset();
}

runtime::Future<void> NoPermissionBottomSheetState::checkPermissions() {
  // Taken before the wait, because the state may be destroyed before the status arrives. The token
  // is tested ahead of mounted(), which needs a living state. The route's result is the string
  // "dialog".
  std::weak_ptr<void> alive = lifetime();
  auto status = co_await platform::Permissions::status(platform::Permission::location);
  if (status == platform::PermissionStatus::granted && !alive.expired() && mounted()) ui::Navigator::pop(context(), std::string("dialog"));
}

ui::WidgetPtr NoPermissionBottomSheetState::build(ui::BuildContext& context) {
  const auto& l10n = *AppLocalizations::of(context);
  const auto& media = ui::MediaQuery::of(context);
  double safeHeight = media.size.height - media.padding.top - media.padding.bottom;
  // Written as a negated comparison so that NaN is caught along with zero and negative heights. A
  // height of 120 with insets of 130 gives -10, falls back to 20 and makes a sheet of 16; a height
  // of 0 falls back to 852 and makes one of 681.6.
  if (!(safeHeight > 0)) safeHeight = media.size.height > 100 ? media.size.height - 100 : 852;
  double safeWidth = media.size.width - media.padding.left - media.padding.right;
  // Captures nothing and doesn't close the sheet, which has to stay so that its observer can
  // notice the return from the settings.
  auto openSettings = [] { runtime::unawaited(platform::Permissions::openAppSettings(), "open settings"); };
  ui::WidgetPtr content = ui::Column(
      {.children = {ui::Text(l10n.settingsLocationPermissionTitle(),
                             {.style = ui::TextStyle{.color = kWhite, .fontSize = Dimensions::fontSize22(),
                                                     .fontWeight = ui::FontWeight::w700},
                              .textAlign = ui::TextAlign::center}),
                    ui::ExcludeSemantics({.child = ImageAssetWidget({.assetName = "no_location.png", .height = size(130)})}),
                    ui::Padding({.padding = ui::EdgeInsets::symmetric(size(30), 0),
                                 .child = ui::Text(l10n.settingsLocationPermissionBody(),
                                                   {.style = ui::TextStyle{.color = kWhite.withOpacity(0.36),
                                                                           .fontSize = Dimensions::fontSize14()},
                                                    .textAlign = ui::TextAlign::center})}),
                    ui::Padding({.padding = ui::EdgeInsets::symmetric(size(20), 0),
                                 .child = ZandrelModalButton(l10n.settingsEnableLocationPermissions(), openSettings)})},
       .mainAxisAlignment = ui::MainAxisAlignment::spaceEvenly});
  return ScreenshotScope(
      {.labels = {{"sheet", "no_permission"}},
       .active = true,
       .child = ui::Container({.decoration = ui::BoxDecoration{.color = ZandrelColor::sheetNavy,
                                                               .borderRadius = ui::BorderRadius::vertical(
                                                                   ui::Radius::circular(size(15)), {})},
                               .width = safeWidth,
                               .height = safeHeight * 0.8,
                               .child = content})});
}

std::unique_ptr<ui::StateBase> NoPermissionBottomSheet::createState() const {
  return std::make_unique<NoPermissionBottomSheetState>();
}

runtime::Future<void> openNoPermissionBottomSheet(ui::BuildContext& context) {
  // Tapping outside and dragging are both turned off, so neither gesture closes the sheet before
  // the permission is granted.
  co_await ui::showModalBottomSheet(context, {.builder = [](ui::BuildContext&) { return ui::WidgetPtr(NoPermissionBottomSheet()); },
                                              .backgroundColor = ui::Color(0x00000000),
                                              .elevation = 0.0,
                                              .isScrollControlled = true,
                                              .isDismissible = false,
                                              .enableDrag = false,
                                              .routeSettings = {.name = "no_permission"}});
}

// For callers that can't or needn't wait: the future is let go, under a name for its errors.
void showNoPermissionBottomSheet(ui::BuildContext& context) {
  runtime::unawaited(openNoPermissionBottomSheet(context), "location permission sheet");
}

}  // namespace tessarin
