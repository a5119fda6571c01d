/*
 * Each widget here is immutable and turns its arguments into a tree of ui widgets in build, so a
 * change shows when a parent creates it again with new arguments. Sizes and corner radii mostly
 * pass through Dimensions, and colours come mostly from ZandrelColor. Tappable widgets pair a
 * gesture detector or a switch with semantics, so that a screen reader meets one labelled control
 * instead of its parts. The last two functions work together: one measures the longest word of a
 * text as it will be drawn, and the other uses that width during layout to share out a row.
 */
#include "tessarin/widgets/shared_components.h"

#include <algorithm>
#include <cmath>

#include "tessarin/analytics/settings_toggle_analytics.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/calculation_method_option.h"
#include "tessarin/widgets/zandrel_text_styles.h"
#include "ui/controls/controls.h"
#include "ui/widgets/basic.h"
#include "ui/painting/text_layout.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

// Called while building, so the scaling is worked out again on each rebuild and is not stored in a
// widget.
double sharedScaled(double v) { return Dimensions::dynamicSizeOf(v); }

}  // namespace

// The base class is initialised before the member, so a.key is read while the arguments are still
// intact, before the move.
MediumTextWidget::MediumTextWidget(Args a) : StatelessWidget(a.key), args(std::move(a)) {
  // The default is fixed here and kept for the life of the widget. With a design height of 852 it
  // is 852 / 53.25 = 16, and a later change of the height does not alter it.
  if (!args.fontSize) args.fontSize = Dimensions::designHeight() / 53.25;
}
ui::WidgetPtr MediumTextWidget::build(ui::BuildContext&) const {
  ui::TextStyle style{.color = args.color, .fontSize = args.fontSize};
  if (args.isBold) style.fontWeight = ui::FontWeight::w700;
  return ui::Text(args.text, {.style = style});
}

SmallTextWidget::SmallTextWidget(Args a) : StatelessWidget(a.key), args(std::move(a)) {
  // Fixed at construction as in MediumTextWidget; a design height of 852 gives 852 / 71 = 12.
  if (!args.fontSize) args.fontSize = Dimensions::designHeight() / 71;
}
ui::WidgetPtr SmallTextWidget::build(ui::BuildContext&) const {
  return ui::Text(args.text, {.style = ui::TextStyle{.color = args.color, .fontSize = args.fontSize,
                                                     .fontWeight = args.fontWeight}});
}

// The font size is read on each build, so unlike SmallTextWidget, which uses the same ratio, it
// follows a design height that changed after construction.
ui::WidgetPtr ParagraphTextWidget::build(ui::BuildContext&) const {
  return ui::Padding({.padding = ui::EdgeInsets::only(0, 0, sharedScaled(40), 0),
                      .child = ui::Text(text, {.style = ui::TextStyle{.color = color,
                                                                      .fontSize = Dimensions::designHeight() / 71}})});
}

ui::WidgetPtr IconWidget::build(ui::BuildContext&) const {
  return ui::Icon(icon, {.size = Dimensions::iconSize16(), .color = ui::Colors::white});
}

// The image is kept out of the semantics tree, so a caller whose picture carries meaning has to
// supply the label around it.
ui::WidgetPtr ImageAssetWidget::build(ui::BuildContext&) const {
  return ui::Image::asset("assets/" + args.assetName,
                          {.width = args.width, .height = args.height, .color = args.color, .excludeFromSemantics = true});
}

// Takes the same ui::Image::asset path as ImageAssetWidget; nothing in this class handles vector
// files differently.
ui::WidgetPtr SVGImage::build(ui::BuildContext&) const {
  return ui::Image::asset("assets/" + args.assetName,
                          {.width = args.width, .height = args.height, .color = args.color, .excludeFromSemantics = true});
}

ui::WidgetPtr LabsTag::build(ui::BuildContext& context) const {
  // The lookup can give null, in which case the badge shows the literal "labsBadge" instead of a
  // translated text.
  auto* l10n = AppLocalizations::of(context);
  return ui::DecoratedBox(
      {.decoration = {.color = ZandrelColor::peach.withOpacity(0.10), .borderRadius = ui::BorderRadius::circular(17)},
       .child = ui::Padding(
           {.padding = ui::EdgeInsets::symmetric(sharedScaled(8), sharedScaled(4)),
            .child = ui::Row({.children = {ui::Text(l10n ? l10n->labsBadge() : "labsBadge",
                                                    {.style = ui::TextStyle{.color = ZandrelColor::peach,
                                                                            .fontSize = Dimensions::fontSize9(),
                                                                            .fontWeight = ui::FontWeight::w500,
                                                                            .fontFamily = "Poppins"}}),
                                           ui::SizedBox({.width = sharedScaled(2)}),
                                           ui::ExcludeSemantics({.child = ImageAssetWidget({.assetName = "settings/labs_icon.png",
                                                                                  .height = sharedScaled(8),
                                                                                  .width = sharedScaled(8)})})},
                              .mainAxisSize = ui::MainAxisSize::min})})});
}

// The label is used twice, once for the semantics node and once for the visible text. Excluding
// the child semantics keeps it from being announced two times. Before scaling, the text has 349 -
// 2 * 12 = 325 of width; scaleDown shrinks a longer label to that but does not enlarge a shorter
// one.
ui::WidgetPtr ZandrelModalButton::build(ui::BuildContext&) const {
  return ui::Semantics(
      {.label = label,
       .button = true,
       .excludeSemantics = true,
       .child = ui::GestureDetector(
           {.onTap = onTap,
            .child = ui::Container(
                {.alignment = ui::Alignment::center(),
                 .decoration = ui::BoxDecoration{.color = ZandrelColor::coral,
                                                 .borderRadius = ui::BorderRadius::circular(sharedScaled(10))},
                 .width = sharedScaled(349),
                 .height = sharedScaled(51),
                 // One centred line: a label longer than the button shrinks rather than wrapping
                 // out of it.
                 .child = ui::Padding(
                     {.padding = ui::EdgeInsets::symmetric(sharedScaled(12), 0),
                      .child = ui::FittedBox(
                          {.fit = ui::BoxFit::scaleDown,
                           .child = ui::Text(label, {.style = ui::TextStyle{.color = ZandrelColor::navy,
                                                                            .fontSize = Dimensions::fontSize20(),
                                                                            .fontWeight = ui::FontWeight::w600},
                                                     .textAlign = ui::TextAlign::center,
                                                     .maxLines = 1})})})})})});
}

// The theme flag matters only at night: (true, false) gives the white tint, while (true, true) and
// both daytime cases give the navy one.
ui::Color ZandrelPill::fillFor(bool isNight, bool fajrTheme) {
  return isNight && !fajrTheme ? ui::Colors::white.withOpacity(0.04) : ZandrelColor::sheetNavy.withOpacity(0.04);
}

ui::WidgetPtr ZandrelPill::build(ui::BuildContext& context) const {
  ui::WidgetList row;
  bool lead = false;
  // The first of leading, iconWidget and icon that is set wins and the others are ignored, so a
  // pill has at most one lead.
  if (args.leading) {
    row.push_back(args.leading);
    lead = true;
  } else if (args.iconWidget) {
    row.push_back(args.iconWidget);
    lead = true;
  } else if (args.icon) {
    row.push_back(ui::Icon(*args.icon, {.size = 16.0, .color = args.iconColor}));
    lead = true;
  }
  // The gap separates two things, so it needs both a lead and a label; an icon on its own gets
  // none.
  if (lead && args.label) row.push_back(ui::SizedBox({.width = 5.0}));
  // The text is added even without a label, as an empty string.
  row.push_back(ui::Text(args.label.value_or(""), {.style = ui::TextStyle{.color = args.labelColor,
                                                                           .fontWeight = args.labelWeight}}));
  // Padding around a leading widget is uneven, so it is resolved against the reading direction and
  // mirrors in right-to-left layouts. The direction is looked up only in that case; the other
  // pills use symmetric padding and don't ask for it.
  auto padding = args.leading ? ui::EdgeInsetsDirectional{5, 5, 10, 5}.resolve(ui::Directionality::of(context))
                              : ui::EdgeInsets::symmetric(10, 5);
  // An explicit fillColor beats the day and night choice. The opacity sits inside the decorated
  // box, so it fades the lead and label but leaves the fill at its own strength.
  return ui::DecoratedBox(
      {.decoration = {.color = args.fillColor.value_or(fillFor(args.isNight, args.fajrTheme)),
                      .borderRadius = ui::BorderRadius::circular(15)},
       .child = ui::Padding({.padding = padding,
                             .child = ui::Opacity({.opacity = args.opacity,
                                                   .child = ui::Row({.children = std::move(row),
                                                                     .mainAxisSize = ui::MainAxisSize::min})})})});
}

// Selection decides whether a segment has a fill and border, and the enabled flag decides their
// colours. An unselected segment looks the same either way: no fill, no border, dim text. The
// enabled state of the whole control shows there only in the outer border drawn by build.
ZandrelPillToggle::SegmentLook ZandrelPillToggle::lookOf(bool enabled, bool selected) {
  ui::Color dim = ui::Colors::white.withOpacity(0.35);
  if (enabled && selected) return {ZandrelColor::peach.withOpacity(0.10), ZandrelColor::coral, ZandrelColor::peach};
  if (!enabled && selected) return {ui::Colors::white.withOpacity(0.08), ui::Colors::white.withOpacity(0.15), dim};
  return {std::nullopt, std::nullopt, dim};
}

ui::WidgetPtr ZandrelPillToggle::build(ui::BuildContext&) const {
  ui::WidgetList segments;
  for (size_t i = 0; i < args.options.size(); ++i) {
    // A selectedIndex outside the options, such as -1, matches no segment, so the toggle is drawn
    // with nothing selected.
    bool selected = int(i) == args.selectedIndex;
    auto look = lookOf(args.enabled, selected);
    ui::BoxDecoration d{.color = look.fill, .borderRadius = ui::BorderRadius::circular(999)};
    if (look.border) d.border = ui::Border::all(*look.border, 1.0);
    // The handler, index and enabled flag are copied into locals for the tap closure to capture by
    // value, so it does not depend on this widget or the loop variable still existing. The closure
    // itself drops taps when the toggle is disabled or has no handler. A tap on the segment
    // already selected is still reported.
    auto handler = args.onChanged;
    int index = int(i);
    bool enabled = args.enabled;
    ui::WidgetPtr segment = ui::Semantics(
        {.label = args.options[i],
         .button = true,
         .selected = selected,
         .enabled = enabled,
         .excludeSemantics = true,
         .child = ui::GestureDetector(
             {.onTap = [handler, index, enabled] { if (enabled && handler) handler(index); },
              .child = ui::DecoratedBox(
                  {.decoration = d,
                   .child = ui::Padding(
                       {.padding = ui::EdgeInsets::symmetric(sharedScaled(12), sharedScaled(6)),
                        .child = ui::Text(args.options[i],
                                          {.style = ui::TextStyle{.color = look.text, .fontSize = sharedScaled(12),
                                                                  .fontWeight = ui::FontWeight::w500,
                                                                  .fontFamily = "Poppins"},
                                           .textAlign = ui::TextAlign::center})})})})});
    // Expanded segments share the width equally, which goes with the row below taking its maximum
    // size; otherwise each segment is as wide as its text and padding. The explicit WidgetPtr
    // gives both branches one type.
    segments.push_back(args.expand ? ui::WidgetPtr(ui::Expanded({.child = segment})) : segment);
  }
  return ui::DecoratedBox(
      {.decoration = {.border = ui::Border::all(ui::Colors::white.withOpacity(args.enabled ? 0.20 : 0.10), 1.0),
                      .borderRadius = ui::BorderRadius::circular(999)},
       .child = ui::Padding({.padding = ui::EdgeInsets::all(2),
                             .child = ui::Row({.children = std::move(segments),
                                               .mainAxisSize = args.expand ? ui::MainAxisSize::max
                                                                           : ui::MainAxisSize::min})})});
}

ui::WidgetPtr ZandrelSwitch::build(ui::BuildContext&) const {
  std::function<void(bool)> handler = args.onChanged;
  // An absent handler is left unwrapped. It is what marks the switch as disabled, so it has to
  // reach ui::Switch still empty.
  if (handler && args.analyticsSetting) handler = SettingsToggleAnalytics::wrap(*args.analyticsSetting, handler);
  ui::WidgetPtr sw = ui::Switch({.value = args.value, .onChanged = handler, .activeColor = ZandrelColor::coral});
  // Without a label no semantics node is added, and the switch stands as it is.
  return args.label ? ui::WidgetPtr(ui::Semantics({.label = *args.label, .child = sw})) : sw;
}

ui::WidgetPtr SheetOption::build(ui::BuildContext&) const {
  // The selected and enabled flags have three states: an unselected row leaves the first unset
  // instead of false, and a tappable row leaves the second unset instead of true. The tap handler
  // is given to the semantics node as well as to the gesture detector, because excluding the child
  // semantics removes what the detector would contribute. Opaque hit testing makes blank parts of
  // the row respond too.
  return ui::Semantics(
      {.label = args.title,
       .button = true,
       .selected = args.selected ? std::optional<bool>(true) : std::nullopt,
       .enabled = args.onTap ? std::nullopt : std::optional<bool>(false),
       .onTap = args.onTap,
       .identifier = args.identity,
       .excludeSemantics = true,
       .child = ui::GestureDetector({.onTap = args.onTap,
                                     .behavior = ui::HitTestBehavior::opaque,
                                     .child = prayer_settings::CalculationMethodOption({.isSelected = args.selected,
                                                                                        .isDimmed = args.dimmed,
                                                                                        .title = args.title,
                                                                                        .subtitle = args.subtitle})})});
}

// The side padding lies outside the gesture detector, so taps in the margins don't count, while
// opaque hit testing covers blank space within the card. The scaled 46 is a minimum height; taller
// content makes the card grow.
ui::WidgetPtr SmallContainer::build(ui::BuildContext&) const {
  return ui::Padding(
      {.padding = ui::EdgeInsets::symmetric(sharedScaled(24), 0),
       .child = ui::GestureDetector(
           {.onTap = onTap,
            .behavior = ui::HitTestBehavior::opaque,
            .child = ui::Container({.decoration = AppTheme().navyCardDecoration,
                                    .constraints = ui::BoxConstraints(0, ui::kInfinity, sharedScaled(46), ui::kInfinity),
                                    .child = child})})});
}

ui::WidgetPtr SizedBoxHeight20::build(ui::BuildContext&) const { return ui::SizedBox({.height = sharedScaled(20)}); }

double widestWordWidth(ui::BuildContext& c, const std::string& text, const ui::TextStyle& style) {
  const auto direction = ui::Directionality::of(c);
  const auto scaler = ui::MediaQuery::textScalerOf(c);
  // The style is merged over the inherited one, because an inherited font, size or weight changes
  // the width and the measurement has to match what is drawn.
  const ui::TextStyle drawn = ui::DefaultTextStyle::of(c).style.merge(style);
  double widest = 0;
  // Words end at a space or a newline; hyphens and tabs stay inside them. For "ab cd" the passes
  // measure 0 to 2 and 3 to 5, then from becomes 6 and the loop ends. Where no separator is left,
  // min turns npos into the text size. Doubled separators give empty words, which are skipped, and
  // an empty text returns 0.
  for (size_t from = 0; from <= text.size();) {
    const size_t to = std::min(text.find_first_of(" \n", from), text.size());
    if (to > from) widest = std::max(widest, ui::singleLineTextWidth(text.substr(from, to - from), drawn, direction, scaler));
    from = to + 1;
  }
  return widest;
}

ui::WidgetPtr rowKeepingWordsWhole(RowKeepingWordsArgs a) {
  // The width on offer is known only during layout, hence the builder. It runs after this function
  // has returned, so the arguments are captured by value.
  return ui::LayoutBuilder([a](ui::BuildContext& c, const ui::BoxConstraints& box) -> ui::WidgetPtr {
    // A point to spare: glyph advances are rounded as the line is laid out.
    const double word = std::ceil(widestWordWidth(c, a.text, a.style)) + 1;
    // With maxWidth 300, fixed 20, gap 10 and word 101, the trailing view may take 300 - 20 - 10 -
    // 101 = 169. With word 251 only 19 would be left, so minTrailing (48 by default) wins and the
    // text gets less than its longest word needs.
    const double room = std::max(a.minTrailing, box.maxWidth - a.fixed - a.gap - word);
    ui::WidgetList children;
    if (a.lead) children.push_back(a.lead);
    // The text takes whatever the other children leave, so a trailing view narrower than its limit
    // gives the spare width back to it.
    children.push_back(ui::Expanded({.child = a.primary}));
    children.push_back(ui::SizedBox({.width = a.gap}));
    // This is an upper limit with a minimum of 0, so short trailing content keeps its own width.
    children.push_back(ui::ConstrainedBox({.constraints = ui::BoxConstraints(0, room, 0, ui::kInfinity), .child = a.trailing}));
    return ui::Row({.children = std::move(children), .crossAxisAlignment = a.crossAxisAlignment});
  });
}

}  // namespace tessarin
