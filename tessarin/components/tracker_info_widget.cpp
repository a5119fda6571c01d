/*
 * Draws a round "i" button from two nested circles and opens the menstruation guide in a modal
 * bottom sheet. Touch and accessibility activation share one closure, so both take the same path.
 */
#include "tessarin/components/tracker_info_widget.h"

#include "runtime/future_utils.h"
#include "tessarin/components/menstruation_info_modal.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {
double infoWidgetUnit(double v) { return Dimensions::dynamicSizeOf(v); }
}  // namespace

ui::WidgetPtr TrackerInfoWidget::build(ui::BuildContext& context) const {
  auto open = [&context] {
    // Nothing waits for the sheet's result, so the future is detached under a name. The
    // transparent background and zero elevation leave the visible surface to the modal's own
    // content.
    runtime::unawaited(ui::showModalBottomSheet(context, {.builder = [](ui::BuildContext&) -> ui::WidgetPtr {
                                                            return MenstruationInfoModal();
                                                          },
                                                          .backgroundColor = ui::Color(0x00000000),
                                                          .elevation = 0,
                                                          .isScrollControlled = true}),
                       "menstruation guide");
  };
  // The 36-unit circle sits centred in the 41-unit one below, which leaves a navy ring of 2.5
  // units outside the faint white border.
  ui::WidgetPtr inner = ui::Container(
      {.alignment = ui::Alignment::center(),
       .decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .border = ui::Border::all(ui::Color(0x14FFFFFF), 1),
                                       .shape = ui::BoxShape::circle},
       .width = infoWidgetUnit(36),
       .height = infoWidgetUnit(36),
       .child = ui::Text("i", {.style = ui::TextStyle{.color = ui::Color(0xFFFFFFFF), .fontSize = 18, .fontFamily = "Poppins"}})});
  ui::WidgetPtr button = ui::Container({.alignment = ui::Alignment::center(),
                                        .decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .shape = ui::BoxShape::circle},
                                        .width = infoWidgetUnit(41),
                                        .height = infoWidgetUnit(41),
                                        .child = inner});
  // excludeSemantics hides the "i" and the gesture detector from assistive technology, so the tap
  // action has to be given here as well. The opaque hit test makes the whole square box respond,
  // its corners outside the circle included.
  return ui::Semantics({.label = AppLocalizations::of(context)->trackerInfoButtonLabel(),
                        .button = true,
                        .onTap = open,
                        .container = true,
                        .excludeSemantics = true,
                        .child = ui::GestureDetector({.onTap = open, .behavior = ui::HitTestBehavior::opaque, .child = button})});
}

// The result is a Positioned, so it must be placed directly in a Stack.
ui::WidgetPtr positionedTrackerInfoWidget() {
  // Left in both directions: `left`, not the directional start.
  return ui::Positioned({.left = infoWidgetUnit(18), .top = infoWidgetUnit(10), .child = TrackerInfoWidget()});
}

}  // namespace tessarin
