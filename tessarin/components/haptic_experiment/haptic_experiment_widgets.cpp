/*
 * Draws the building blocks of the haptic tuning sheet: cards with a radio or checkbox marker, a
 * group that folds open and shut, and a list of device capabilities. The options are stateless;
 * they draw what their arguments say and pass taps to the callbacks, so a change shows only when
 * the parent rebuilds them. The folding group alone keeps state, a wanted position and an
 * animation that follows it. Options and the capabilities list share one card decoration and one
 * text style helper, which keeps their look in step.
 */
#include "tessarin/components/haptic_experiment/haptic_experiment_widgets.h"

#include <cmath>
#include <numbers>

#include "runtime/future_utils.h"
#include "tessarin/backend/managers/haptic_experiment_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "ui/animation/curves.h"
#include "ui/controls/controls.h"
#include "ui/painting/decoration.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/text.h"
#include "ui/widgets/transitions.h"

namespace tessarin {

using namespace haptic_tuning_style;

namespace {

// Both forms have a border 2 wide, fully transparent when not outlined, so a card keeps its size
// when it becomes selected.
ui::BoxDecoration card(bool outlined) {
  ui::BoxDecoration d;
  d.color = kCard;
  d.borderRadius = ui::BorderRadius::circular(12);
  d.border = outlined ? ui::Border::all(kAccent, 2) : ui::Border::all(ui::Color(0x00000000), 2);
  return d;
}

// The card every option sits in: its marker and label (one tappable node), then the trailing
// widget.
ui::WidgetPtr optionCard(bool outlined, ui::WidgetPtr tappable, ui::WidgetPtr trailing) {
  // The marker and label take all the width the trailing widget leaves. The trailing widget stays
  // outside the tappable part, so pressing a test button does not also select the option.
  ui::WidgetList row{ui::Expanded({.child = std::move(tappable)})};
  // A null trailing widget is left out, so the row never holds an empty entry.
  if (trailing) row.push_back(std::move(trailing));
  return ui::Padding({.padding = ui::EdgeInsets::only(0, 0, 0, 8),
                      .child = ui::Container({.decoration = card(outlined),
                                              .child = ui::Row({.children = std::move(row)})})});
}

// Highlighting changes only the colour and weight of the text. The label is expanded so that a
// long one stays within the width left beside the marker.
ui::WidgetPtr markedLabel(ui::WidgetPtr marker, const std::string& label, bool highlighted) {
  return ui::Padding(
      {.padding = ui::EdgeInsets::symmetric(14, 12),
       .child = ui::Row({.children = {std::move(marker), ui::SizedBox({.width = 12}),
                                      ui::Expanded({.child = ui::Text(
                                                        label, {.style = textStyle(14, highlighted ? kAccent : kText,
                                                                                   highlighted ? ui::FontWeight::w600
                                                                                               : ui::FontWeight::w400)})})}})});
}

// Separates where the group should be (expanded_) from where the animation is (controller_). The
// two differ while it moves, and build looks at both.
class SettingsSectionState final : public ui::State<SettingsSection> {
 public:
  void initState() override {
    // Read once, when the state is created; a later change of initiallyExpanded does not open or
    // close a group that is already on screen.
    expanded_ = widget().args.initiallyExpanded;
    // Starts at the end that matches expanded_, so a group that begins open appears open without
    // playing the animation.
    controller_ = ui::AnimationController::create(
        vsync(), {.duration = SettingsSection::kDuration, .value = expanded_ ? 1.0 : 0.0});
    animation_ = ui::CurvedAnimation::create(controller_, ui::Curves::easeInOut);
    // The children leave the tree once closed, so that they are neither read nor tapped.
    controller_->addStatusListener([this](ui::AnimationStatus s) {
      // Nothing else rebuilds the group when closing ends, since the animation itself redraws only
      // the arrow and the size. Without this setState the closed children would stay in the tree.
      // The mounted check covers a status that arrives after the state has left the tree.
      if (s == ui::AnimationStatus::dismissed && mounted()) setState();
    });
  }
  // The controller runs on this state's vsync, so it must not outlive the state.
  void dispose() override { controller_->dispose(); }

  ui::WidgetPtr build(ui::BuildContext&) override {
    const auto& a = widget().args;
    // Only the rotation is rebuilt at each tick; the icon is passed as the child and reused.
    auto arrow = ui::AnimatedBuilder({.listenable = animation_,
                                      .builder = [this](ui::BuildContext&, const ui::WidgetPtr& child) {
                                        // The angle is in radians: 0 when closed, pi when open, so
                                        // the arrow makes half a turn and points the other way.
                                        return ui::Transform::rotate(animation_->value() * std::numbers::pi, child);
                                      },
                                      .child = HapticIcon(HapticGlyph::expand, {.size = 22, .color = kMuted})});
    ui::WidgetPtr title = ui::Column(
        {.children = {ui::Text(a.title, {.style = textStyle(16, kText, ui::FontWeight::w600)}),
                      ui::SizedBox({.height = 2}), ui::Text(a.subtitle, {.style = textStyle(12, kMuted)})},
         .crossAxisAlignment = ui::CrossAxisAlignment::start});
    // One node: the title, the subtitle and the tap that opens or closes the group.
    ui::WidgetPtr header = ui::MergeSemantics(ui::GestureDetector(
        {.onTap = [this] { toggleExpanded(); },
         .behavior = ui::HitTestBehavior::opaque,
         .child = ui::Semantics(
             {.button = true,
              .child = ui::Padding(
                  {.padding = ui::EdgeInsets::symmetric(4, 12),
                   .child = ui::Row({.children = {HapticIcon(a.icon, {.size = 22, .color = kAccent}),
                                                  ui::SizedBox({.width = 12}), ui::Expanded({.child = title}),
                                                  arrow}})})})}));
    ui::WidgetList column{header};
    // While closing, expanded_ is already false but the status is not yet dismissed, so the
    // children stay visible as they shrink. On opening, expanded_ is true before the controller
    // has started, so they are there from the first frame. Only closed and at rest gives false.
    bool open = expanded_ || controller_->status() != ui::AnimationStatus::dismissed;
    if (open) {
      // The height follows the curved animation from 0 to full. The alignment of -1 keeps the
      // start of the content in place, so the group unrolls from the top.
      column.push_back(ui::SizeTransition(
          {.sizeFactor = animation_,
           .axisAlignment = -1,
           .child = ui::Padding({.padding = ui::EdgeInsets::only(0, 4, 0, 0),
                                 .child = ui::Column({.children = a.children, .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})}));
    }
    if (a.showDivider) {
      // Follows expanded_ and not the animation, so the gap above the divider switches between 8
      // and 16 at the tap.
      column.push_back(ui::SizedBox({.height = expanded_ ? 16.0 : 8.0}));
      column.push_back(ui::Container({.color = ui::Color(0x1AFFFFFF), .height = 1}));
      column.push_back(ui::SizedBox({.height = 8}));
    }
    return ui::Column({.children = std::move(column), .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
  }

 private:
  // Flips the wanted position first, then runs the controller towards it. A tap in mid-movement
  // turns the animation round from where it stands. The returned future is not needed, because the
  // status listener handles the end of closing.
  void toggleExpanded() {
    setState([&] { expanded_ = !expanded_; });
    if (expanded_) {
      runtime::unawaited(controller_->forward(), "settings section");
    } else {
      runtime::unawaited(controller_->reverse(), "settings section");
    }
  }

  bool expanded_ = false;
  // Created in initState, so neither this nor the curved animation built on it may be used
  // earlier.
  ui::AnimationControllerPtr controller_;
  std::shared_ptr<ui::CurvedAnimation> animation_;
};

}  // namespace

// Sets size, colour and weight and leaves the other fields at their defaults.
ui::TextStyle haptic_tuning_style::textStyle(double size, ui::Color color, ui::FontWeight weight) {
  ui::TextStyle s;
  s.fontSize = size;
  s.color = color;
  s.fontWeight = weight;
  return s;
}

ui::WidgetPtr HapticIcon::build(ui::BuildContext&) const {
  return ZandrelIconView(glyph, args.size, args.color);
}

std::unique_ptr<ui::StateBase> SettingsSection::createState() const { return std::make_unique<SettingsSectionState>(); }

ui::WidgetPtr HapticRadioOption::build(ui::BuildContext&) const {
  // The parent passes one groupValue to all options of a group and a different value to each,
  // which is what keeps at most one selected.
  bool selected = args.value == args.groupValue;
  ui::BoxDecoration ring;
  ring.shape = ui::BoxShape::circle;
  ring.border = ui::Border::all(selected ? kAccent : kMuted, 2);
  ui::BoxDecoration dot;
  dot.shape = ui::BoxShape::circle;
  dot.color = kAccent;
  // The marker is 20 by 20 in both states; selecting only adds the dot of 10 in its centre, so the
  // label does not move.
  ui::WidgetPtr marker = ui::Container(
      {.alignment = ui::Alignment::center(),
       .decoration = ring,
       .width = 20.0,
       .height = 20.0,
       .child = selected ? ui::WidgetPtr(ui::Container({.decoration = dot, .width = 10.0, .height = 10.0})) : nullptr});
  // The label and the checked state are given on the outer node, and the child's own semantics are
  // excluded, as the text would otherwise be read twice. The opaque behaviour makes the empty room
  // around the label tappable too.
  ui::WidgetPtr tappable = ui::GestureDetector(
      {.onTap = args.onTap,
       .behavior = ui::HitTestBehavior::opaque,
       .child = ui::Semantics({.label = args.label,
                               .button = true,
                               .checked = selected,
                               .inMutuallyExclusiveGroup = true,
                               .excludeSemantics = true,
                               .child = markedLabel(marker, args.label, selected)})});
  ui::WidgetPtr test;
  // Needs both the icon and the handler; with either one missing, test stays null and the card
  // shows no button.
  if (args.testIcon && args.onTest) {
    test = ui::IconButton({.icon = HapticIcon(*args.testIcon, {.size = 22, .color = kAccent}),
                           .onPressed = args.onTest,
                           .tooltip = args.testTooltip,
                           .iconSize = 22});
  }
  return optionCard(selected, tappable, test);
}

// Shows isChecked as given and never flips it itself; onTap has to bring about the change.
ui::WidgetPtr HapticCheckboxOption::build(ui::BuildContext&) const {
  ui::BoxDecoration box;
  box.borderRadius = ui::BorderRadius::circular(4);
  box.border = ui::Border::all(args.isChecked ? kAccent : kMuted, 2);
  // Filled only when ticked, so that the check mark, drawn in the sheet's colour, stands out
  // against the accent.
  if (args.isChecked) box.color = kAccent;
  ui::WidgetPtr marker = ui::Container(
      {.alignment = ui::Alignment::center(),
       .decoration = box,
       .width = 20.0,
       .height = 20.0,
       .child = args.isChecked ? ui::WidgetPtr(HapticIcon(HapticGlyph::check, {.size = 16, .color = kSheet})) : nullptr});
  ui::WidgetPtr tappable = ui::GestureDetector(
      {.onTap = args.onTap,
       .behavior = ui::HitTestBehavior::opaque,
       .child = ui::Semantics({.label = args.label,
                               .checked = args.isChecked,
                               .excludeSemantics = true,
                               .child = markedLabel(marker, args.label, false)})});
  // Unlike a radio option, a ticked box does not outline its card or highlight its label; the
  // marker alone shows the state.
  return optionCard(false, tappable, nullptr);
}

ui::WidgetPtr DeviceCapabilitiesCard::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  ui::WidgetList rows{ui::Semantics({.header = true,
                                     .child = ui::Text(l10n.hapticTuningCapabilities(),
                                                       {.style = textStyle(15, kText, ui::FontWeight::w600)})}),
                      ui::SizedBox({.height = 8})};
  // Asks the manager at each build, so the list is as fresh as the last rebuild, with rows in the
  // order the manager returns them.
  for (const auto& [name, available] : HapticExperimentManager::instance().getCapabilities()) {
    // The state is spoken as checked or unchecked beside the name, so it does not depend on seeing
    // the icon or its colour. The row has no tap.
    rows.push_back(ui::Semantics(
        {.label = name,
         .checked = available,
         .excludeSemantics = true,
         .child = ui::Padding(
             {.padding = ui::EdgeInsets::symmetric(0, 4),
              .child = ui::Row({.children = {HapticIcon(available ? HapticGlyph::checkCircle : HapticGlyph::cross,
                                                        {.size = 20, .color = available ? kAvailable : kMissing}),
                                             ui::SizedBox({.width = 10}),
                                             ui::Text(name, {.style = textStyle(14, kText)})}})})}));
  }
  return ui::Container({.padding = ui::EdgeInsets::all(16),
                        .decoration = card(false),
                        .child = ui::Column({.children = std::move(rows), .crossAxisAlignment = ui::CrossAxisAlignment::start})});
}

}  // namespace tessarin
