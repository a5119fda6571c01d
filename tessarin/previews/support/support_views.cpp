/*
 * Draws the report-issue row in two states, one above the other in a single picture. Both rows
 * come from the same builder: the first takes its state from SupportDiagnosticsAction, the second
 * is held in its busy look by startRunning. No real report is made, because the action handed to
 * the component is already finished.
 */
#include "tessarin/previews/support/support_views.h"

#include "runtime/future_utils.h"
#include "tessarin/components/support/support_diagnostics_action.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/controls/controls.h"
#include "ui/raster/render_registry.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

// The settings tab's row: the label, or the spinner in the label's colour while the report runs.
ui::WidgetPtr reportRow(bool startRunning) {
  return SupportDiagnosticsAction(
      {.action = [] { return runtime::Future<void>::done(); },
       .builder = [startRunning](ui::BuildContext& context, bool running, SupportDiagnosticsAction::Press press) {
         const auto* l10n = AppLocalizations::of(context);
         // Without localizations the message key itself is shown, so the row still has text.
         const std::string label = l10n ? l10n->settingsReportIssue() : std::string("settingsReportIssue");
         const ui::Color colour(0xFFFFFFFF);
         // Either source gives the busy look. With startRunning true the spinner shows even while
         // running is false, as nobody has pressed that row.
         const bool spinning = running || startRunning;
         const bool rtl = ui::Directionality::of(context) == ui::TextDirection::rtl;
         std::function<void()> onTap;
         // A row held busy gets no tap handler, and neither does one whose builder receives an
         // empty press. The future from press() goes to unawaited because a tap handler returns
         // nothing to wait on.
         if (press && !startRunning) onTap = [press] { runtime::unawaited(press(), "support report"); };
         // The row is announced through this label alone: excludeSemantics drops what the children
         // would add, such as the arrow, and the label stays when the spinner has replaced the
         // visible text.
         return ui::Semantics(
             {.label = label,
              .button = true,
              .enabled = !spinning,
              .onTap = onTap,
              .excludeSemantics = true,
              .child = ui::InkWell(
                  {.onTap = onTap,
                   .child = ui::Container(
                       {.padding = ui::EdgeInsets::symmetric(16, 14),
                        .decoration = ui::BoxDecoration{.color = ui::Color(0xFF0F2A52), .borderRadius = ui::BorderRadius::circular(14)},
                        .child = ui::Row({.children = {
                                              ui::Expanded({.child = spinning ? ui::WidgetPtr(ui::Align({.alignment = ui::AlignmentDirectional::centerStart(),
                                                                                                         .child = SupportDiagnosticsIndicator({.size = 20, .color = colour})}))
                                                                              : ui::WidgetPtr(ui::Text(label, {.style = ui::TextStyle{.color = colour, .fontSize = 16}}))}),
                                              ui::Text(rtl ? "\u2039" : "\u203A", {.style = ui::TextStyle{.color = colour, .fontSize = 20}})}})})})});
       }});
}

}  // namespace

void registerSupportViews(ui::raster::RenderRegistry& registry) {
  registry.add({.name = "support-action",
                .description = "the report-issue row idle and while its support report runs",
                .build = [] {
                  return previewApp(ui::ColoredBox(
                      {.color = ZandrelColor::navy,
                       .child = ui::Center({.child = ui::Padding(
                                                {.padding = ui::EdgeInsets::all(20),
                                                 .child = ui::Column({.children = {reportRow(false), ui::SizedBox({.height = 16}), reportRow(true)},
                                                                      .mainAxisSize = ui::MainAxisSize::min})})})}));
                }});
}

}  // namespace tessarin
