#include "tessarin/components/settings/always_on_location_info_modal.h"

#include "platform/permissions.h"
#include "runtime/future_utils.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/services/location/zandrel_location_manager.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

double size(double v) { return Dimensions::dynamicSizeOf(v); }
constexpr ui::Color kWhite{0xFFFFFFFF};

class AlwaysOnLocationInfoModalState : public ui::State<AlwaysOnLocationInfoModal> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const auto& media = ui::MediaQuery::of(context);
    return ScreenshotScope(
        {.labels = {{"sheet", "always_on_location_info"}},
         .active = true,
         .child = ui::Container(
             {.padding = ui::EdgeInsets::only(size(30), size(30), size(30), std::max(size(24), media.padding.bottom)),
              .decoration = ui::BoxDecoration{.color = ZandrelColor::sheetNavy,
                                              .borderRadius = ui::BorderRadius::vertical(ui::Radius::circular(size(15)), {})},
              .width = ui::kInfinity,
              .child = ui::Column(
                  {.children = {ui::Semantics({.header = true,
                                               .child = ui::Text(l10n.turnOnLocationPermissionsAlways(),
                                                                 {.style = ui::TextStyle{.color = kWhite,
                                                                                         .fontSize = Dimensions::fontSize20(),
                                                                                         .fontWeight = ui::FontWeight::w600},
                                                                  .textAlign = ui::TextAlign::center})}),
                                ui::SizedBox({.height = size(14)}),
                                ui::Text(l10n.turnOnLocationPermissionsAlwaysDescription(),
                                         {.style = ui::TextStyle{.color = kWhite.withOpacity(0.6), .fontSize = Dimensions::fontSize14()},
                                          .textAlign = ui::TextAlign::center}),
                                ui::SizedBox({.height = size(24)}),
                                ZandrelModalButton(l10n.settingsChangeToAlways(),
                                                   [this] { runtime::unawaited(request(), "always permission"); })},
                   .mainAxisSize = ui::MainAxisSize::min})})});
  }

 private:
  runtime::Future<void> request() {
    if (busy_) co_return;
    std::weak_ptr<void> alive = lifetime();
    busy_ = true;
    // A refused when-in-use permission can only be changed in the system settings.
    auto inUse = co_await platform::Permissions::status(platform::Permission::locationWhenInUse);
    if (inUse == platform::PermissionStatus::permanentlyDenied) {
      (void)co_await platform::Permissions::openAppSettings();
    } else {
      ZandrelLocationManager location;  // in the frame while the requests wait
      (void)co_await location.requestAlwaysPermission();
    }
    if (alive.expired()) co_return;
    busy_ = false;
    if (mounted()) ui::Navigator::maybePop(context());
  }
  bool busy_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> AlwaysOnLocationInfoModal::createState() const {
  return std::make_unique<AlwaysOnLocationInfoModalState>();
}

runtime::Future<void> showAlwaysOnLocationInfoModal(ui::BuildContext& context) {
  co_await ui::showModalBottomSheet(context, {.builder = [](ui::BuildContext&) { return ui::WidgetPtr(AlwaysOnLocationInfoModal()); },
                                              .backgroundColor = ui::Color(0x00000000),
                                              .elevation = 0.0,
                                              .isScrollControlled = true,
                                              .routeSettings = {.name = "always_on_location_info"}});
}

}  // namespace tessarin
