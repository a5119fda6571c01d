/*
 * Puts the Fajr smart alarm's body into a modal sheet, below a header that stays put and above a
 * link to the issue form. showFajrSmartAlarmBottomSheet opens the route, the widget's build sizes
 * and paints the panel, and fajrSmartAlarmSettingsControls supplies the content as a tree of
 * settings controls rendered in order. The sheet keeps no state of its own: choosing, scheduling
 * and cancelling belong to FajrSmartAlarmBody, which gets its sheet behaviour from the arguments
 * passed here. The report link hands over to the browser and brings no result back to the sheet.
 */
#include "runtime/future_utils.h"
#include "platform/url_launcher.h"
#include "tessarin/components/fajr_smart_alarm/fajr_smart_alarm_body.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/services/support/support_diagnostics_service.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

using Sheet = const FajrSmartAlarmBottomSheet;
using SheetControl = SettingsControl<Sheet>;

double alarmSheetSize(double v) { return Dimensions::dynamicSizeOf(v); }

// The issue form on the maker's form host, in the browser; nothing when no host is set.
runtime::Future<void> openReportIssue() {
  auto url = supportFormUrl(FajrSmartAlarmBottomSheet::kReportPath);
  if (!url) {
    // The log is the one trace of a tap that does nothing, since the sheet shows the user no
    // message in this case.
    ZandrelLogger::warning("The issue form's address is not configured", "⏰ [FAJR_ALARM]");
    co_return;
  }
  co_await platform::UrlLauncher::instance().launch(*url, platform::LaunchMode::externalApplication);
}

ui::WidgetPtr header(ui::BuildContext& c, Sheet&, const SheetControl& self) {
  // The title is Flexible so that a long translation gives way to the tag beside it instead of
  // pushing it off the row. The tag is decoration and stays out of the semantics tree, so a screen
  // reader hears the title alone as the heading.
  return ui::Column(
      {.children = {ui::Row({.children = {ui::Flexible({.child = ui::Semantics(
                                                             {.header = true,
                                                              .child = ui::Text(self.titleOf(c),
                                                                                {.style = ui::TextStyle{.color = ui::Colors::white,
                                                                                                        .fontSize = alarmSheetSize(22),
                                                                                                        .fontWeight = ui::FontWeight::w500,
                                                                                                        .fontFamily = "Poppins"}})})}),
                                          ui::SizedBox({.width = alarmSheetSize(8)}), ui::ExcludeSemantics({.child = LabsTag()})},
                             .crossAxisAlignment = ui::CrossAxisAlignment::center}),
                    ui::SizedBox({.height = alarmSheetSize(8)}),
                    ui::Text(self.subtitleOf(c), {.style = ui::TextStyle{.color = ui::Colors::white.withOpacity(0.36),
                                                                         .fontSize = Dimensions::fontSize13()}}),
                    ui::SizedBox({.height = alarmSheetSize(18)})},
       .mainAxisSize = ui::MainAxisSize::min,
       .crossAxisAlignment = ui::CrossAxisAlignment::start});
}

ui::WidgetPtr reportLink(ui::BuildContext& c, Sheet&, const SheetControl& self) {
  std::string label = self.titleOf(c);
  // The tap callback returns void and can't wait, so the coroutine is let go with a label that
  // names it. It captures nothing, so it doesn't depend on the sheet still being open.
  std::function<void()> open = [] { runtime::unawaited(openReportIssue(), "report an issue"); };
  // excludeSemantics drops the text and the gesture detector from the semantics tree, which is why
  // the label and the tap are given again on the Semantics node. The minimum of 44 each way and
  // the opaque hit test make the space around the small text tappable too. The widthFactor of 1
  // keeps that area as wide as the text, or 44 if the text is narrower, rather than the whole row.
  return ui::Padding(
      {.padding = ui::EdgeInsets::only(0, alarmSheetSize(16), 0, alarmSheetSize(8)),
       .child = ui::Center({.child = ui::Semantics(
                                {.label = label,
                                 .button = true,
                                 .onTap = open,
                                 .excludeSemantics = true,
                                 .child = ui::GestureDetector(
                                     {.onTap = open,
                                      .behavior = ui::HitTestBehavior::opaque,
                                      .child = ui::ConstrainedBox(
                                          {.constraints = ui::BoxConstraints(44, ui::kInfinity, 44, ui::kInfinity),
                                           .child = ui::Center({.widthFactor = 1.0,
                                                                .child = ui::Text(label, {.style = ui::TextStyle{
                                                                                              .color = ui::Colors::white.withOpacity(0.7),
                                                                                              .fontSize = Dimensions::fontSize13(),
                                                                                              .decoration = ui::TextDecoration::underline}})})})})})})});
}

}  // namespace

SettingsControlCollection<Sheet> fajrSmartAlarmSettingsControls() {
  using T = SettingsSearchText;
  SettingsControlCollection<Sheet> out;
  out.controls.push_back(SheetControl{.id = "header",
                                 .title = T(&AppLocalizations::fajrSmartAlarm),
                                 .subtitle = T(&AppLocalizations::smartAlarmSetupDescription),
                                 .builder = header});
  SheetControl body{.id = "scroll-body",
               .builder = [](ui::BuildContext& c, Sheet& sheet, const SheetControl& self) -> ui::WidgetPtr {
                 // Expanded must sit directly in a Column, so this control works only while build
                 // puts the rendered controls straight into one. It takes the height the header
                 // leaves, and the children scroll inside it.
                 return ui::Expanded({.child = ui::SingleChildScrollView(
                                          {.child = ui::Column({.children = self.renderChildren(c, sheet),
                                                                .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})});
               }};
  body.children.push_back(SheetControl{.id = "alarm-body",
                                  .builder = [](ui::BuildContext&, Sheet&, const SheetControl&) -> ui::WidgetPtr {
                                    // The scroll view puts no limit on height, so the body is told
                                    // not to fill it. The slider moves in single minutes, and the
                                    // sheet closes itself after a successful schedule.
                                    return FajrSmartAlarmBody({.source = "settings",
                                                               .fillsHeight = false,
                                                               .stepMinutes = 1,
                                                               .closeOnScheduled = true});
                                  }});
  body.children.push_back(SheetControl{.id = "report", .title = T(&AppLocalizations::reportAnIssue), .builder = reportLink});
  // The children are added before this move, because body is empty of use afterwards.
  out.controls.push_back(std::move(body));
  return out;
}

ui::WidgetPtr FajrSmartAlarmBottomSheet::build(ui::BuildContext& context) const {
  const auto& media = ui::MediaQuery::of(context);
  // The height is a share of what the system insets leave. With 852 in all and insets of 59 and
  // 34, that is 759, and the sheet takes 95 percent of it, about 721. The bottom inset comes back
  // as padding inside the panel, so the content ends above it while the colour runs to the edge.
  double safeHeight = media.size.height - media.padding.top - media.padding.bottom;
  return ScreenshotScope(
      {.labels = {{"sheet", "fajr_smart_alarm"}},
       .active = true,
       .child = ui::SizedBox(
           {.width = ui::kInfinity,
            .height = safeHeight * 0.95,
            .child = ui::DecoratedBox(
                {.decoration = {.color = ZandrelColor::sheetNavy,
                                .borderRadius = ui::BorderRadius::vertical(ui::Radius::circular(alarmSheetSize(15)), {})},
                 .child = ui::Padding({.padding = ui::EdgeInsets::only(alarmSheetSize(20), alarmSheetSize(27), alarmSheetSize(20), media.padding.bottom),
                                       .child = ui::Column({.children = fajrSmartAlarmSettingsControls().render(context, *this),
                                                            .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})})})});
}

runtime::Future<void> showFajrSmartAlarmBottomSheet(ui::BuildContext& context) {
  // The panel paints its own colour and rounded top corners, so the route's background is
  // transparent and flat; otherwise it would show behind the corners. isScrollControlled lifts the
  // default height cap of a modal sheet, which would cut the 95 percent asked for in build.
  co_await ui::showModalBottomSheet(context, {.builder = [](ui::BuildContext&) { return ui::WidgetPtr(FajrSmartAlarmBottomSheet()); },
                                              .backgroundColor = ui::Color(0x00000000),
                                              .elevation = 0.0,
                                              .isScrollControlled = true,
                                              .routeSettings = {.name = "fajr_smart_alarm"}});
}

}  // namespace tessarin
