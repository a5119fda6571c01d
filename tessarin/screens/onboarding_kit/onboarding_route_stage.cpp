/*
 * Builds the widgets the stages share that do not depend on a flow type, so they take plain values
 * and callbacks. Values that change during an animation come in as functions and are read inside
 * the AnimatedBuilder callbacks, so a change of the listenable is enough to redraw them.
 */
#include "tessarin/screens/onboarding_kit/onboarding_route_stage.h"

#include <algorithm>

#include "tessarin/screens/onboarding_kit/delayed_spinner.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/controls/controls.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/ticker_mode.h"
#include "ui/widgets/transitions.h"

namespace tessarin::onboarding_route {

ui::WidgetPtr slotFrame(ui::WidgetPtr page, const std::string& stepWire, int pageIndex, SlotRole role, int visitId,
                        ui::Listenable slide, std::function<double()> offset) {
  // During a slide the outgoing slot is inactive, so the labels in force are those of the arriving
  // page.
  page = ScreenshotScope({.labels = {{"screen", "onboarding_v4"}, {"view", stepWire}, {"page_index", std::to_string(pageIndex)}},
                          .active = role != SlotRole::outgoing,
                          .child = std::move(page)});
  // The page is handed to the builder below as its child, so a tick rebuilds only the translation
  // around it.
  page = ui::TickerMode({.enabled = role == SlotRole::resting, .child = ui::RepaintBoundary(std::move(page))});
  // The key sits outermost and stays the same when an incoming slot becomes the resting one, which
  // lets the page keep its state.
  return ui::KeyedSubtree(
      ui::AnimatedBuilder({.listenable = std::move(slide),
                           .builder = [offset = std::move(offset)](ui::BuildContext&, const ui::WidgetPtr& child) {
                             return ui::FractionalTranslation({.translation = ui::Offset(offset(), 0), .child = child});
                           },
                           .child = std::move(page)}),
      ui::Key("onboarding-visit-" + std::to_string(visitId)));
}

ui::WidgetPtr progressBar(ui::Listenable listenable, std::function<double()> value, double height, ui::Color track,
                          ui::Color fill) {
  return ui::AnimatedBuilder(
      {.listenable = std::move(listenable), .builder = [value = std::move(value), height, track, fill](ui::BuildContext&, const ui::WidgetPtr&) {
         // The radius is just over half the height, 2.5 for a height of 4, so the ends of track
         // and fill are fully round.
         return ui::Container(
             {.decoration = ui::BoxDecoration{.color = track, .borderRadius = ui::BorderRadius::circular(height / 2 + 0.5)},
              .width = ui::kInfinity,
              .height = height,
              .child = ui::FractionallySizedBox(
                  {.widthFactor = std::clamp(value(), 0.0, 1.0),
                   .alignment = ui::AlignmentDirectional::centerStart(),
                   .child = ui::DecoratedBox(
                       {.decoration = {.color = fill, .borderRadius = ui::BorderRadius::circular(height / 2 + 0.5)}})})});
       }});
}

ui::WidgetPtr delayedSpinner(int delayMs) { return DelayedSpinner(core::Duration::milliseconds(delayMs)); }

ui::WidgetPtr bootingView(ui::Color background, ui::Color ring) {
  return ui::ColoredBox({.color = background, .child = ui::Center({.child = ui::CircularProgressIndicator({.color = ring})})});
}

}  // namespace tessarin::onboarding_route
