#pragma once
// What the settings tab's feature sheets (labs, shortcuts, widgets, watch) and its set-up
// banners share: design sizes, gaps, the sheet panel, a button for touch and screen readers,
// the round close glyph, the underlined link with its busy state, and opening a sheet over
// the current route.

#include <functional>
#include <optional>
#include <string>

#include "runtime/future.h"
#include "ui/foundation/color.h"
#include "ui/widgets/framework.h"

namespace tessarin::feature_sheet {

// A design size scaled by the screen height.
double s(double designValue);
ui::WidgetPtr gap(double designHeight);
ui::WidgetPtr hgap(double designWidth);
// The screen's safe height (size less the top and bottom insets).
double safeHeight(ui::BuildContext& context);

// A panel `ratio` of the safe height, top corners rounded 15, filled with `color`.
ui::WidgetPtr panel(ui::BuildContext& context, double ratio, ui::Color color, ui::WidgetPtr child);
// One button for touch and screen readers, labelled `label`; `onTap` empty: disabled.
ui::WidgetPtr tappable(const std::string& label, std::function<void()> onTap, ui::WidgetPtr child);
// The ×, `size` design units, its own button labelled `label`.
ui::WidgetPtr closeGlyph(const std::string& label, std::function<void()> onTap, double size, ui::Color color);
// An underlined link of `size`, at least 44 × 44, or a small spinner while `busy`.
ui::WidgetPtr underlinedLink(const std::string& label, std::function<void()> onTap, bool busy,
                             ui::Color color, double size);

// The line glyphs the sheets draw: ×, a check mark, a touching hand, a plus, an add box and
// the tune sliders, in `color`, in a square of `size` design units.
enum class FeatureGlyph { close, check, hand, plus, addBox, tune };
ui::WidgetPtr glyph(FeatureGlyph kind, double size, ui::Color color);

// A set-up card (the stacked banners and the carousel's cards): a navy rounded box with the icon
// (19 high; tinted white when asked) and the title over the dimmer description, one button for
// touch and screen readers, and its own × at the top end.
struct SetupCard {
  std::string icon;  // under "assets/"
  double iconWidth = 19;
  bool whiteIcon = false;
  std::string title, description, dismissLabel;
  std::function<void()> onTap, onDismiss;
  std::optional<double> width{};
  bool oneLineTitle = false;  // the carousel's: ellipsised; the banners' wrap
  bool fill = false;          // as tall as its parent allows (the carousel's loop)
};
ui::WidgetPtr setupCard(ui::BuildContext& context, SetupCard card);

// A modal sheet over a transparent background without elevation; completes when it closes.
runtime::Future<void> showSheet(ui::BuildContext& context, std::function<ui::WidgetPtr()> sheet,
                                std::string routeName);

}  // namespace tessarin::feature_sheet
