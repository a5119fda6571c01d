/*
 * Builds the settings body with which a user picks a wake-up time around Fajr or sunrise, chooses
 * its sound, and schedules or cancels the alarm. The state's build() reads the prayer times,
 * derives the slider's bounds from them and renders a list of controls whose builder functions
 * draw from the state and call back into it. A slider move changes offsetMinutes, and
 * recomputePreview() turns that into the next alarm time, which scheduling then saves before the
 * notification batch is rebuilt. A scheduled alarm locks the slider and the sound until it is
 * cancelled. The asynchronous methods share the state's fields, so after a wait they check that
 * the state still exists before touching it.
 */
#include "tessarin/components/fajr_smart_alarm/fajr_smart_alarm_body.h"

#include <algorithm>
#include <cmath>

#include "core/json.h"
#include "platform/crash_reporter.h"
#include "platform/permissions.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/services/prayer_alarm/prayer_alarm_service.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/lifecycle_event_handler.h"
#include "tessarin/widgets/zandrel_icons.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/controls/controls.h"
#include "ui/painting/text_layout.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

using core::DateTime;
using core::Duration;
using State = FajrSmartAlarmBodyState;
using Control = SettingsControl<State>;

constexpr ui::Color kWhite{0xFFFFFFFF};
constexpr const char* kLogCategory = "⏰ [FAJR_ALARM]";
// The smallest the sunrise word shrinks to before it is cut.
constexpr double kSunriseWordMinScale = 0.7;

// Sizes passed through here follow Dimensions. The slider, its painter and the label positions use
// plain numbers instead, so their geometry helpers and the widgets they place stay in the same
// units; scaling one of them alone would pull the words away from their dots.
double s(double v) { return Dimensions::dynamicSizeOf(v); }
ui::WidgetPtr gap(double h) { return ui::SizedBox({.height = s(h)}); }

// Module-wide texts shared by the controls and the views.
const SettingsSearchText& alarmConfiguredTitle() {
  static const SettingsSearchText t(&AppLocalizations::smartAlarmWillWakeYou);
  return t;
}
const SettingsSearchText& alarmSliderLabel() {
  static const SettingsSearchText t(&AppLocalizations::smartAlarmWakeTime);
  return t;
}
const SettingsSearchText& alarmLastThirdLabel() {
  static const SettingsSearchText t(&AppLocalizations::smartAlarmLastThird);
  return t;
}
const SettingsSearchText& alarmUnsupportedNotice() {
  static const SettingsSearchText t(&AppLocalizations::smartAlarmUnsupported);
  return t;
}

ui::WidgetPtr navyCard(ui::WidgetPtr child) {
  return ui::Container({.padding = ui::EdgeInsets::all(s(18)),
                        .decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .borderRadius = ui::BorderRadius::circular(s(16))},
                        .child = std::move(child)});
}

ui::TextStyle style(ui::Color color, double size, ui::FontWeight weight = ui::FontWeight::w400) {
  return ui::TextStyle{.color = color, .fontSize = size, .fontWeight = weight};
}

// The result travels as std::any and comes back through the future of showAlarmDialog(). The
// context is captured by reference: it must be the dialog's own and must still exist when the
// button is tapped.
ui::WidgetPtr dialogButton(ui::BuildContext& context, const std::string& label, std::any result, bool isDefault) {
  return ui::TextButton({.onPressed = [&context, result] { ui::Navigator::of(context).pop(result); },
                         .child = ui::Text(label, {.style = style(isDefault ? ZandrelColor::coral : kWhite.withOpacity(0.75),
                                                                  Dimensions::fontSize15(),
                                                                  isDefault ? ui::FontWeight::w600 : ui::FontWeight::w400)})});
}

// A system-style alert: title, text, actions; completes with the chosen action's answer.
runtime::Future<std::any> showAlarmDialog(ui::BuildContext& context, std::string title, std::string body,
                                          std::vector<std::pair<std::string, std::any>> actions, std::string name) {
  // The builder copies the title, body and actions because it can run after this function has
  // returned and its parameters are gone.
  return ui::showDialog(context, {.builder =
                                      [title, body, actions](ui::BuildContext& c) -> ui::WidgetPtr {
                                        ui::WidgetList buttons;
                                        // The last action gets the default look, so the order of
                                        // the list matters: with cancel first and confirm second,
                                        // confirm is the coral, heavier one.
                                        for (size_t i = 0; i < actions.size(); ++i)
                                          buttons.push_back(dialogButton(c, actions[i].first, actions[i].second,
                                                                         i + 1 == actions.size()));
                                        return ui::AlertDialog(
                                            {.title = ui::Text(title, {.style = style(kWhite, Dimensions::fontSize17(),
                                                                                      ui::FontWeight::w600)}),
                                             .content = ui::Text(body, {.style = style(kWhite.withOpacity(0.8),
                                                                                       Dimensions::fontSize14())}),
                                             .actions = std::move(buttons),
                                             .backgroundColor = ZandrelColor::sheetNavy});
                                      },
                                  .routeSettings = {.name = std::move(name)}});
}

// --- the views ---

ui::WidgetPtr permissionBanner(ui::BuildContext& c, State& st, const Control& self) {
  // The callback keeps a pointer to the state, not to this function's reference parameter, and is
  // shared by the gesture and the semantics node, so touch and a screen reader do the same thing.
  State* state = &st;
  std::function<void()> open = [state] { state->openPermissionSettings(); };
  ui::WidgetPtr card = ui::Container(
      {.padding = ui::EdgeInsets::all(s(16)),
       .decoration = ui::BoxDecoration{.color = ZandrelColor::coral, .borderRadius = ui::BorderRadius::circular(s(14))},
       .child = ui::Column(
           {.children = {ui::Row({.children = {ZandrelIconView(ZandrelIcon::warning, s(20), ZandrelColor::navy),
                                               ui::SizedBox({.width = s(8)}),
                                               ui::Expanded({.child = ui::Text(self.titleOf(c),
                                                                               {.style = style(ZandrelColor::navy, s(15),
                                                                                               ui::FontWeight::w700)})})}}),
                         gap(6),
                         ui::Text(self.subtitleOf(c), {.style = style(ZandrelColor::navy, Dimensions::fontSize13())})},
            .mainAxisSize = ui::MainAxisSize::min,
            .crossAxisAlignment = ui::CrossAxisAlignment::start})});
  // The texts inside the card are excluded from semantics, so a screen reader meets one button
  // with the label and hint given here. The label is entry 0 of the control's extraSearchTexts;
  // reordering that list changes what is read out.
  return ui::Padding(
      {.padding = ui::EdgeInsets::only(0, 0, 0, s(12)),
       .child = ui::Semantics({.label = self.extraSearchTextOf(c, 0),
                               .hint = self.extraTextOf(c),
                               .button = true,
                               .onTap = open,
                               .excludeSemantics = true,
                               .child = ui::GestureDetector({.onTap = open, .behavior = ui::HitTestBehavior::opaque,
                                                             .child = card})})});
}

// The row takes its minimum width and the text sits in a Flexible, so a short text gives a small
// pill while a long one is scaled down on one line within the width that is left.
ui::WidgetPtr pill(ui::Color background, ui::WidgetPtr lead, const std::string& text, ui::Color textColor) {
  return ui::DecoratedBox(
      {.decoration = {.color = background, .borderRadius = ui::BorderRadius::circular(999)},
       .child = ui::Padding({.padding = ui::EdgeInsets::symmetric(s(12), s(6)),
                             .child = ui::Row({.children = {std::move(lead), ui::SizedBox({.width = s(6)}),
                                                            // Shrinks rather than losing the alarm's time at its end.
                                                            ui::Flexible({.child = ui::FittedBox(
                                                                              {.fit = ui::BoxFit::scaleDown,
                                                                               .alignment = ui::AlignmentDirectional::centerStart(),
                                                                               .child = ui::Text(text, {.style = style(textColor, Dimensions::fontSize12(),
                                                                                                                       ui::FontWeight::w600),
                                                                                                        .softWrap = false,
                                                                                                        .maxLines = 1})})})},
                                               .mainAxisSize = ui::MainAxisSize::min})})});
}

ui::WidgetPtr previewBadge(State& st, const AppLocalizations& l10n) {
  std::string text;
  // No preview time means that the resolver found no valid alarm, or that the first
  // recomputePreview() has not run yet; the badge then says the time is unavailable.
  if (!st.previewTime) {
    text = l10n.smartAlarmTimeUnavailable();
  } else {
    std::string time = formatAlarmTime(st.previewTime, st.uses24Hour());
    int64_t days = daysFromToday(*st.previewTime, st.now());
    // The wording follows the day count: 2 or more gives the upcoming text, 1 gives tomorrow, and
    // 0 falls through to today. The same split is used for a scheduled alarm, so the two badges
    // must be changed together.
    text = days > 1 ? l10n.smartAlarmPreviewUpcoming(time)
                    : days == 1 ? l10n.smartAlarmPreviewTomorrow(time) : l10n.smartAlarmPreviewToday(time);
  }
  // The glowing dot.
  ui::WidgetPtr dot = ui::Container({.decoration = ui::BoxDecoration{.color = ZandrelColor::coral,
                                                                     .borderRadius = ui::BorderRadius::circular(999),
                                                                     .boxShadow = {ui::BoxShadow{.color = ZandrelColor::coral.withOpacity(0.6),
                                                                                                 .blurRadius = 6}}},
                                     .width = s(7),
                                     .height = s(7)});
  return pill(ui::Color(0xFF0A2B55), std::move(dot), text, ZandrelColor::peach);
}

ui::WidgetPtr scheduledBadge(State& st, const AppLocalizations& l10n) {
  std::string text;
  // An enabled alarm can lack a time: loadConfig() copies whatever was stored, and
  // resetToUnsetState() clears alarmTime before `enabled` turns false. The badge then says that
  // the alarm is scheduled without naming a time.
  if (!st.alarmTime) {
    text = l10n.smartAlarmScheduled();
  } else {
    std::string time = formatAlarmTime(st.alarmTime, st.uses24Hour());
    int64_t days = daysFromToday(*st.alarmTime, st.now());
    text = days > 1 ? l10n.smartAlarmScheduledUpcoming(time)
                    : days == 1 ? l10n.smartAlarmScheduledTomorrow(time) : l10n.smartAlarmScheduledToday(time);
  }
  return pill(ZandrelColor::coral, ZandrelIconView(ZandrelIcon::checkCircle, s(14), ZandrelColor::navy), text,
              ZandrelColor::navy);
}

// Last Third, Fajr and Sunrise under the track, each a word over a time.
ui::WidgetPtr sliderLabels(ui::BuildContext& c, State& st, const AlarmSliderBounds& b) {
  const auto& l10n = *AppLocalizations::of(c);
  ui::TextStyle word = style(kWhite.withOpacity(0.45), Dimensions::fontSize11());
  ui::TextStyle time = style(kWhite.withOpacity(0.85), Dimensions::fontSize13(), ui::FontWeight::w500);
  bool h24 = st.uses24Hour();
  double fajrFraction = b.fajrFraction();
  ui::TextDirection direction = ui::Directionality::of(c);
  ui::TextScaler scaler = ui::MediaQuery::textScalerOf(c);
  // Measures with the same style, direction and text scale that the label is drawn with; otherwise
  // the computed room would not match the word on screen. It captures by reference, which is fine
  // because it is used before this function returns, unlike the closures below, which copy.
  auto measure = [&](const std::string& text) {
    ui::TextPainter p(std::make_shared<ui::TextSpan>(text, word), direction);
    p.setTextScaler(scaler);
    p.layout();
    return ui::Size{p.width(), p.height()};
  };
  std::string fajrWord = l10n.fajr(), sunriseWord = l10n.sunrise();
  double fajrWordWidth = measure(fajrWord).width;
  ui::Size sunriseWordSize = measure(sunriseWord);
  // `shrinkTo`: the height the word keeps while it shrinks to the width it is given, so that
  // its time stays level with the others.
  auto label = [word, time, h24](const std::string& w, const DateTime& t, ui::CrossAxisAlignment align,
                                 std::optional<double> shrinkTo = std::nullopt) {
    // Without `shrinkTo` the word keeps its size and ends in an ellipsis when its box is too
    // narrow. With it, the FittedBox scales the word down instead, and the fixed height around it
    // stops the time below from moving up.
    ui::WidgetPtr text = ui::Text(w, {.style = word, .overflow = ui::TextOverflow::ellipsis, .maxLines = 1});
    if (shrinkTo) {
      text = ui::SizedBox({.height = *shrinkTo,
                           .child = ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                                                   .alignment = ui::AlignmentDirectional::bottomEnd(),
                                                   .child = text})});
    }
    return ui::Column({.children = {text, ui::Text(formatAlarmTime(t, h24), {.style = time, .maxLines = 1})},
                       .mainAxisSize = ui::MainAxisSize::min,
                       .crossAxisAlignment = align});
  };
  std::string lastThird = alarmLastThirdLabel().of(c);
  // The labels need the real width, which is known at layout time, after this function has ended.
  // The [=] capture copies the object behind the reference `b`, so the bounds stay valid for the
  // closure.
  return ui::LayoutBuilder([=](ui::BuildContext&, const ui::BoxConstraints& box) -> ui::WidgetPtr {
    double width = box.maxWidth;
    double room = sunriseLabelRoom(fajrFraction, width, fajrWordWidth);
    ui::WidgetPtr sunrise;
    // Applies when the sunrise word would run into the Fajr word. For a word 80 wide the limit for
    // shrinking is 80 * 0.7 = 56: a room of 69 shrinks it, a room of 50 leaves shrinkTo empty and
    // the word is cut. From 80 upwards it is drawn at full size.
    if (room < sunriseWordSize.width) {
      // A longer word (German, French) shrinks into the room; only when that would make it
      // unreadably small does it end in an ellipsis.
      std::optional<double> shrinkTo;
      if (room >= sunriseWordSize.width * kSunriseWordMinScale) shrinkTo = sunriseWordSize.height;
      sunrise = ui::SizedBox(
          {.width = room, .child = label(sunriseWord, b.sunriseTime, ui::CrossAxisAlignment::end, shrinkTo)});
    } else {
      sunrise = label(sunriseWord, b.sunriseTime, ui::CrossAxisAlignment::end);
    }
    return ui::ConstrainedBox(
        {.constraints = ui::BoxConstraints(0, ui::kInfinity, 38, ui::kInfinity),
         .child = ui::Stack({.children = {ui::Positioned({.left = 0, .top = 0,
                                                          .child = label(lastThird, b.lastThirdStart,
                                                                         ui::CrossAxisAlignment::start)}),
                                          ui::Positioned({.left = fajrLabelLeft(fajrFraction, width),
                                                          .top = 0,
                                                          .width = 80,
                                                          .child = label(fajrWord, b.fajrTime, ui::CrossAxisAlignment::center)}),
                                          ui::Positioned({.top = 0, .right = 0, .child = sunrise})}})});
  });
}

// Draws both looks of the alarm. Before scheduling it shows the preview badge and a live slider;
// afterwards the scheduled badge, another title and a locked slider. The layout is the same in
// both, so the card does not jump when `enabled` flips.
ui::WidgetPtr alarmCard(ui::BuildContext& c, State& st, const Control& self) {
  const auto& l10n = *AppLocalizations::of(c);
  const auto& bounds = st.bounds();
  // For a scheduled alarm this is the saved configuration, so the large offset text keeps the
  // stored minutes even if build() has since clamped offsetMinutes to other bounds. Before
  // scheduling it follows the slider.
  AlarmConfig config = st.configForBounds(bounds);
  ui::WidgetList column{st.enabled ? scheduledBadge(st, l10n) : previewBadge(st, l10n), gap(14),
                        ui::Text(st.enabled ? alarmConfiguredTitle().of(c) : self.titleOf(c),
                                 {.style = style(kWhite, Dimensions::fontSize15(), ui::FontWeight::w500)}),
                        gap(4),
                        ui::Text(config.offsetText(l10n),
                                 {.style = style(ZandrelColor::peach, Dimensions::fontSize28(), ui::FontWeight::w600)}),
                        gap(2),
                        ui::Text(self.subtitleOf(c), {.style = style(kWhite.withOpacity(0.5), Dimensions::fontSize12())}),
                        gap(12)};
  // Without bounds there is no scale to place a thumb on, so the control's extra text takes the
  // slider's place. scheduleEnabled() requires bounds too, which keeps the button disabled in the
  // same situation.
  if (!bounds) {
    column.push_back(ui::Text(self.extraTextOf(c), {.style = style(ZandrelColor::coral.withOpacity(0.8), Dimensions::fontSize13())}));
  } else {
    State* state = &st;
    // The night runs left to right in every language, like the times under it.
    column.push_back(ui::Directionality(
        {.textDirection = ui::TextDirection::ltr,
         .child = ui::Column(
             {.children = {FajrAlarmSlider({.semanticsLabel = alarmSliderLabel().of(c),
                                            .fajrFraction = bounds->fajrFraction(),
                                            .thumbFraction = std::clamp(bounds->fractionFor(st.offsetMinutes), 0.0, 1.0),
                                            .sunriseReferenced = config.reference == PreFajrReference::sunrise,
                                            .enabled = !st.enabled,
                                            .showBubble = st.dragging,
                                            .valueText = formatAlarmTime(st.previewTime, st.uses24Hour()),
                                            .onChanged = [state](double x) { state->handleSliderChanged(x); },
                                            .onDragStateChanged = [state](bool on) { state->setDragging(on); },
                                            .key = ui::Key("fajr-alarm-slider")}),
                           gap(6), sliderLabels(c, st, *bounds)},
              .mainAxisSize = ui::MainAxisSize::min,
              .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}));
    // The hint explains why the schedule button is disabled although a slider is shown:
    // recomputePreview() sets invalidReason in the same step in which it clears the preview time.
    if (st.invalidReason) {
      column.push_back(gap(8));
      column.push_back(ui::Text(invalidHintText(*st.invalidReason, l10n),
                                {.style = style(ZandrelColor::coral.withOpacity(0.8), Dimensions::fontSize13())}));
    }
  }
  return ui::Padding({.padding = ui::EdgeInsets::only(0, 0, 0, s(12)),
                      .child = navyCard(ui::Column({.children = std::move(column),
                                                    .mainAxisSize = ui::MainAxisSize::min,
                                                    .crossAxisAlignment = ui::CrossAxisAlignment::start}))});
}

ui::WidgetPtr soundCard(ui::BuildContext& c, State& st, const Control& self) {
  State* state = &st;
  // The sound is stored together with the alarm by setAlarm(), so it cannot be switched while an
  // alarm is set; a change here would not reach the stored one. Cancelling unlocks it.
  bool locked = st.enabled;
  return ui::Padding(
      {.padding = ui::EdgeInsets::only(0, 0, 0, s(12)),
       .child = navyCard(ui::Row(
           {.children = {ui::Expanded({.child = ui::Text(self.titleOf(c),
                                                         {.style = style(kWhite.withOpacity(locked ? 0.4 : 1.0),
                                                                         Dimensions::fontSize15(), ui::FontWeight::w500)})}),
                         ZandrelPillToggle({.options = {self.extraSearchTextOf(c, 0), self.extraSearchTextOf(c, 1)},
                                            .selectedIndex = st.adhanSound ? 0 : 1,
                                            .onChanged = [state](int i) { state->selectSound(i == 0); },
                                            .enabled = !locked,
                                            .key = ui::Key("fajr-alarm-sound")})},
            .crossAxisAlignment = ui::CrossAxisAlignment::center}))});
}

// The pressed look of a button: a tap-down and its end.
ui::WidgetPtr pressable(bool enabled, std::function<void(bool)> pressed, std::function<void()> onTap, ui::WidgetPtr child) {
  // A disabled button ignores pointers altogether. An enabled one clears its pressed look on
  // tap-up and also on tap-cancel; without the latter, a finger that slides off the button would
  // leave it looking pressed.
  if (!enabled) return ui::IgnorePointer({.child = std::move(child)});
  return ui::GestureDetector({.onTapDown = [pressed](const ui::TapDownDetails&) { pressed(true); },
                              .onTapUp = [pressed](const ui::TapUpDetails&) { pressed(false); },
                              .onTap = std::move(onTap),
                              .onTapCancel = [pressed] { pressed(false); },
                              .behavior = ui::HitTestBehavior::opaque,
                              .child = std::move(child)});
}

// The accessibility label stays the schedule title while the visible text changes to the progress
// wording; the progress is announced through the semantics value instead.
ui::WidgetPtr scheduleButton(ui::BuildContext& c, State& st, const Control& self) {
  const auto& l10n = *AppLocalizations::of(c);
  State* state = &st;
  // False while scheduling is under way, so a second tap cannot start another setAlarm() before
  // the first has finished.
  bool enabled = st.scheduleEnabled();
  std::string label = self.titleOf(c);
  ui::WidgetList inside;
  if (st.scheduling) {
    inside.push_back(ui::SizedBox({.width = s(16), .height = s(16),
                                   .child = ui::CircularProgressIndicator({.color = ZandrelColor::navy, .strokeWidth = 2})}));
    inside.push_back(ui::SizedBox({.width = s(10)}));
    inside.push_back(ui::Text(l10n.smartAlarmScheduling(), {.style = style(ZandrelColor::navy, Dimensions::fontSize17(), ui::FontWeight::w600)}));
  } else {
    inside.push_back(ui::Text(label, {.style = style(ZandrelColor::navy, Dimensions::fontSize17(), ui::FontWeight::w600)}));
  }
  // The tap handler returns at once and the coroutine runs on by itself, with a description of the
  // job handed to unawaited(). The gesture and the semantics node use this same function.
  std::function<void()> tap = [state] { runtime::unawaited(state->onSchedulePressed(), "schedule the Fajr alarm"); };
  ui::WidgetPtr button = ui::Container(
      {.decoration = ui::BoxDecoration{.color = ZandrelColor::coral.withOpacity(st.schedulePressed ? 0.8 : 1.0),
                                       .borderRadius = ui::BorderRadius::circular(14)},
       .height = 56,
       .child = ui::Center({.child = ui::Row({.children = std::move(inside),
                                              .mainAxisAlignment = ui::MainAxisAlignment::center,
                                              .mainAxisSize = ui::MainAxisSize::min})})});
  ui::WidgetPtr interactive = pressable(
      enabled, [state](bool on) { state->setState([&] { state->schedulePressed = on; }); }, tap,
      ui::Opacity({.opacity = enabled ? 1.0 : 0.4, .child = button}));
  // When the button is disabled, the semantics tap is an empty function. IgnorePointer stops
  // touches on the child, but this outer node has its own tap action, which has to be withheld
  // separately.
  return ui::Semantics({.label = label,
                        .value = st.scheduling ? std::optional<std::string>(l10n.smartAlarmInProgress()) : std::nullopt,
                        .button = true,
                        .enabled = enabled,
                        .onTap = enabled ? tap : std::function<void()>(),
                        .excludeSemantics = true,
                        .child = interactive,
                        .key = ui::Key("fajr-alarm-schedule")});
}

// The label is the action control's subtitle; its title belongs to the schedule button. This
// button has no disabled state, and actionArea() shows it in place of the schedule button as long
// as an alarm is enabled.
ui::WidgetPtr cancelButton(ui::BuildContext& c, State& st, const Control& self) {
  State* state = &st;
  std::string label = self.subtitleOf(c);
  std::function<void()> tap = [state] { runtime::unawaited(state->onCancelPressed(), "cancel the Fajr alarm"); };
  ui::WidgetPtr button = ui::Container(
      {.decoration = ui::BoxDecoration{.color = st.cancelPressed ? ZandrelColor::coral.withOpacity(0.08) : ui::Color(0x00000000),
                                       .border = ui::Border::all(ZandrelColor::coral, 1.6),
                                       .borderRadius = ui::BorderRadius::circular(14)},
       .height = 56,
       .child = ui::Center({.child = ui::Text(label, {.style = style(ZandrelColor::coral, Dimensions::fontSize17(),
                                                                     ui::FontWeight::w600)})})});
  return ui::Semantics({.label = label,
                        .button = true,
                        .onTap = tap,
                        .excludeSemantics = true,
                        .child = pressable(true, [state](bool on) { state->setState([&] { state->cancelPressed = on; }); }, tap,
                                           button),
                        .key = ui::Key("fajr-alarm-cancel")});
}

ui::WidgetPtr actionArea(ui::BuildContext& c, State& st, const Control& self) {
  if (st.enabled) return cancelButton(c, st, self);
  ui::WidgetList column;
  // The notice waits for a completed check. Until then, or when the check fails with an exception
  // on the first attempt, permissionChecked stays false and the user is not told that alarms are
  // unsupported.
  if (st.permissionChecked && !st.alarmAvailable) {
    column.push_back(ui::Row({.children = {ZandrelIconView(ZandrelIcon::info, s(16), ZandrelColor::coral.withOpacity(0.9)),
                                           ui::SizedBox({.width = s(6)}),
                                           ui::Flexible({.child = ui::Text(alarmUnsupportedNotice().of(c),
                                                                           {.style = style(ZandrelColor::coral.withOpacity(0.9),
                                                                                           Dimensions::fontSize13()),
                                                                            .textAlign = ui::TextAlign::center})})},
                              .mainAxisAlignment = ui::MainAxisAlignment::center}));
    column.push_back(ui::SizedBox({.height = 12}));
  }
  column.push_back(scheduleButton(c, st, self));
  return ui::Column({.children = std::move(column),
                     .mainAxisSize = ui::MainAxisSize::min,
                     .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
}

// --- the slider's painter ---

}  // namespace

// Returns the start and end of the coloured stretch between the thumb and the time the alarm
// refers to: the right end for sunrise, otherwise the Fajr point. The branches keep the start at
// or left of the end. The stretch runs 2 past the reference point. With w = 300, Fajr at 0.7 and
// the thumb at 0.6, it goes from 180 to 212; with the thumb at 0.8 and Fajr still the reference,
// from 208 to 240.
std::pair<double, double> FajrAlarmTrackPainter::spanOn(double w) const {
  double anchor = sunriseReferenced ? w : fajrFraction * w;
  double thumb = thumbFraction * w;
  double a, b;
  if (anchor <= thumb) {
    a = anchor - 2;
    b = thumb;
  } else {
    a = thumb;
    b = anchor + 2;
  }
  // The extra 2 can leave the track: with sunrise as the reference and w = 300, the end would be
  // 302 and is cut to 300.
  return {std::clamp(a, 0.0, w), std::clamp(b, 0.0, w)};
}

// The painting order matters, since later shapes cover earlier ones: the track, its end dots, the
// coloured span, the dots the span may have hidden, and last the thumb with its shadow.
void FajrAlarmTrackPainter::paint(ui::Canvas& canvas, ui::Size size) const {
  double w = size.width, y = size.height / 2;
  ui::Paint track = ui::Paint::stroke(kWhite.withOpacity(enabled ? 0.13 : 0.14), 10.5);
  track.strokeCap = ui::StrokeCap::round;
  canvas.drawLine({0, y}, {w, y}, track);
  ui::Paint navy = ui::Paint::fill(ZandrelColor::navy);
  canvas.drawCircle({3.5, y}, 3.5, navy);
  canvas.drawCircle({w - 3.5, y}, 3.5, navy);
  auto [a, b] = spanOn(w);
  ui::Paint span = ui::Paint::stroke(enabled ? ZandrelColor::coral : ZandrelColor::coral.withOpacity(0.45), 10.5);
  span.strokeCap = ui::StrokeCap::round;
  canvas.drawLine({a, y}, {b, y}, span);
  // The Fajr dot comes after the span because the span starts or ends there, or can run across it,
  // and would cover it. The right end dot is painted a second time for the same reason when the
  // span reaches sunrise.
  canvas.drawCircle({fajrFraction * w, y}, 3.5, navy);
  if (sunriseReferenced) canvas.drawCircle({w - 3.5, y}, 3.5, navy);
  ui::Offset thumb{thumbFraction * w, y};
  // The blurred circle has the thumb's centre and radius and goes first, so what remains visible
  // around the thumb is its soft edge.
  ui::Paint shadow = ui::Paint::fill(ui::Color(0xFF000000).withOpacity(0.35));
  shadow.maskBlurSigma = 4;
  canvas.drawCircle(thumb, 13, shadow);
  canvas.drawCircle(thumb, 13, ui::Paint::fill(enabled ? kWhite : kWhite.withOpacity(0.5)));
}

// Compares the four values that paint() and spanOn() read. A new painted value must be added here,
// or a change in it alone would not redraw the slider. A painter of another type fails the cast
// and forces a repaint.
bool FajrAlarmTrackPainter::shouldRepaint(const ui::CustomPainter& old) const {
  auto* o = dynamic_cast<const FajrAlarmTrackPainter*>(&old);
  return !o || o->fajrFraction != fajrFraction || o->thumbFraction != thumbFraction ||
         o->sunriseReferenced != sunriseReferenced || o->enabled != enabled;
}

// Centres the bubble over the thumb but keeps it inside the slider: at fraction 0 the left edge is
// 0, not minus half a bubble. The inner max matters when the slider is narrower than the bubble,
// because std::clamp requires its upper limit not to be below the lower one.
double FajrAlarmSlider::bubbleLeft(double thumbFraction, double width) {
  return std::clamp(thumbFraction * width - kBubbleWidth / 2, 0.0, std::max(0.0, width - kBubbleWidth));
}

double fajrLabelLeft(double fajrFraction, double width) {
  return std::clamp(fajrFraction * width - 40, 0.0, std::max(0.0, width - 80));
}

// The width left for the sunrise word, from the right half of the centred Fajr word to the
// slider's end, less a gap of 6. With a width of 300, Fajr at 0.7 and a Fajr word 30 wide: 300 -
// 210 - 15 - 6 = 69. When Fajr lies close to the right end the result would turn negative and
// becomes 0.
double sunriseLabelRoom(double fajrFraction, double width, double fajrWordWidth) {
  return std::clamp(width - fajrFraction * width - fajrWordWidth / 2 - 6, 0.0, std::max(0.0, width));
}

ui::WidgetPtr FajrAlarmSlider::build(ui::BuildContext& context) const {
  const auto* l10n = AppLocalizations::of(context);
  // The closures below run at layout time and on later touches, so they work on their own copy of
  // the arguments and not on this widget.
  Args a = args;
  return ui::LayoutBuilder([a, l10n](ui::BuildContext&, const ui::BoxConstraints& box) -> ui::WidgetPtr {
    // An unbounded width becomes 0, and `report` then does nothing, so no touch divides by zero or
    // by infinity.
    double width = std::isfinite(box.maxWidth) ? box.maxWidth : 0;
    // Turns a touch position into a fraction of the width. A drag can go past either end, so the
    // fraction may be below 0 or above 1: at a width of 300, x = 330 reports 1.1.
    auto report = [a, width](double x) {
      if (width > 0 && a.onChanged) a.onChanged(x / width);
    };
    ui::WidgetList layers{ui::Positioned(
        {.left = 0, .right = 0, .bottom = 0, .height = kTrackHeight,
         .child = ui::CustomPaint({.painter = std::make_shared<FajrAlarmTrackPainter>(a.fajrFraction, a.thumbFraction,
                                                                                       a.sunriseReferenced, a.enabled),
                                   .size = ui::Size(width, kTrackHeight)})})};
    // The bubble is a rounded box with an 8 by 8 square under it, turned by 45 degrees so that a
    // corner points down at the thumb. It shares the stack with the track, anchored to the top
    // while the track is anchored to the bottom.
    if (a.showBubble) {
      ui::WidgetPtr bubble = ui::Column(
          {.children = {ui::Container({.padding = ui::EdgeInsets::symmetric(6, 5),
                                       .decoration = ui::BoxDecoration{.color = kWhite,
                                                                       .borderRadius = ui::BorderRadius::circular(8),
                                                                       .boxShadow = {ui::BoxShadow{.color = ui::Color(0x33000000),
                                                                                                   .offset = {0, 2},
                                                                                                   .blurRadius = 8}}},
                                       .width = kBubbleWidth,
                                       .child = ui::Center({.child = ui::Text(a.valueText,
                                                                              {.style = style(ZandrelColor::navy, 14, ui::FontWeight::w600),
                                                                               .maxLines = 1})})}),
                        ui::Transform::rotate(M_PI / 4, ui::Container({.color = kWhite, .width = 8, .height = 8}))},
           .mainAxisSize = ui::MainAxisSize::min});
      layers.push_back(ui::Positioned({.left = bubbleLeft(a.thumbFraction, width), .top = 0, .width = kBubbleWidth,
                                       .child = bubble}));
    }
    ui::WidgetPtr body = ui::SizedBox({.width = width, .height = kHeight,
                                       .child = ui::Stack({.children = std::move(layers)})});
    // A disabled slider gets no gesture detector at all, so a scheduled alarm cannot be moved by
    // touch.
    if (a.enabled) {
      body = ui::GestureDetector(
          {.onTapDown = [report](const ui::TapDownDetails& d) { report(d.localPosition.dx); },
           .onHorizontalDragStart =
               [a, report](const ui::DragStartDetails& d) {
                 // Dragging is switched on before the first position is reported. Both the end and
                 // the cancel of a drag switch it off again; without the cancel case the bubble
                 // would stay on screen. A plain tap moves the thumb without going through the
                 // drag state.
                 if (a.onDragStateChanged) a.onDragStateChanged(true);
                 report(d.localPosition.dx);
               },
           .onHorizontalDragUpdate = [report](const ui::DragUpdateDetails& d) { report(d.localPosition.dx); },
           .onHorizontalDragEnd = [a](const ui::DragEndDetails&) { if (a.onDragStateChanged) a.onDragStateChanged(false); },
           .onHorizontalDragCancel = [a] { if (a.onDragStateChanged) a.onDragStateChanged(false); },
           .behavior = ui::HitTestBehavior::opaque,
           .child = body});
    }
    std::function<void()> increase, decrease;
    // Screen reader steps move the thumb by a twentieth of the track and stop at the ends: from
    // 0.98 an increase gives 1.0. They pass through the same onChanged as a touch, so the offset
    // is snapped in the same way. On a disabled slider both actions stay empty.
    if (a.enabled && a.onChanged) {
      increase = [a] { a.onChanged(std::clamp(a.thumbFraction + 0.05, 0.0, 1.0)); };
      decrease = [a] { a.onChanged(std::clamp(a.thumbFraction - 0.05, 0.0, 1.0)); };
    }
    return ui::Semantics({.label = a.semanticsLabel,
                          .value = a.valueText,
                          .enabled = a.enabled,
                          .slider = true,
                          .onIncrease = increase,
                          .onDecrease = decrease,
                          .increasedValue = l10n ? std::optional<std::string>(l10n->smartAlarmLaterThan(a.valueText)) : std::nullopt,
                          .decreasedValue = l10n ? std::optional<std::string>(l10n->smartAlarmEarlierThan(a.valueText)) : std::nullopt,
                          .excludeSemantics = true,
                          .child = body});
  });
}

// --- the controls ---

SettingsControlCollection<State> fajrSmartAlarmBodySettingsControls(bool fillsHeight) {
  using T = SettingsSearchText;
  // The order of the pushes is the order of the rows on screen, apart from "permission", which
  // build() leaves out of the loop and fetches by its id. Renaming that id here means changing it
  // there as well.
  SettingsControlCollection<State> out;
  out.controls.push_back(Control{.id = "permission",
                                 .title = T(&AppLocalizations::smartAlarmPermissionTitle),
                                 .subtitle = T(&AppLocalizations::smartAlarmPermissionBody),
                                 .extraText = T(&AppLocalizations::smartAlarmPermissionHint),
                                 .extraSearchTexts = {T(&AppLocalizations::smartAlarmPermissionLabel)},
                                 .builder = permissionBanner});
  // The title is what the card shows before scheduling; alarmConfiguredTitle() replaces it
  // afterwards. Listing that text, the slider's label and the last-third label among the search
  // texts covers words that the card draws outside its title and subtitle.
  out.controls.push_back(Control{.id = "alarm",
                                 .title = T(&AppLocalizations::smartAlarmWakeMe),
                                 .subtitle = T(&AppLocalizations::smartAlarmAdjustsDaily),
                                 .extraText = T(&AppLocalizations::smartAlarmLocationRequired),
                                 .extraSearchTexts = {alarmConfiguredTitle(), alarmSliderLabel(), alarmLastThirdLabel()},
                                 .builder = alarmCard});
  out.controls.push_back(Control{.id = "sound",
                                 .title = T(&AppLocalizations::smartAlarmSound),
                                 .extraSearchTexts = {T(&AppLocalizations::fajrSmartAlarmAdhan),
                                                      T(&AppLocalizations::smartAlarmSystemSound)},
                                 .builder = soundCard});
  out.controls.push_back(Control{.id = "action-space",
                                 .builder = [fillsHeight](ui::BuildContext&, State&, const Control&) -> ui::WidgetPtr {
                                   // A Spacer needs a column of bounded height that takes the full
                                   // space, which is what build() sets up for fillsHeight; it
                                   // pushes the action to the bottom. Otherwise an empty box keeps
                                   // the row harmless in a column that shrinks to its content.
                                   if (fillsHeight) return ui::Spacer();
                                   return ui::SizedBox({});
                                 }});
  // One control serves two buttons: the title labels scheduling, the subtitle labels cancelling,
  // and actionArea() picks one by `enabled`.
  out.controls.push_back(Control{.id = "action",
                                 .title = T(&AppLocalizations::smartAlarmSchedule),
                                 .subtitle = T(&AppLocalizations::smartAlarmCancel),
                                 .extraSearchTexts = {alarmUnsupportedNotice()},
                                 .builder = actionArea});
  return out;
}

// --- the state ---

std::unique_ptr<ui::StateBase> FajrSmartAlarmBody::createState() const { return std::make_unique<FajrSmartAlarmBodyState>(); }

void FajrSmartAlarmBodyState::initState() {
  // The handler's first callback repeats the permission check, so a permission changed outside
  // this body can be noticed while it is open. It captures `this` directly, which is why dispose()
  // has to unregister the handler.
  observer_ = std::make_unique<LifecycleEventHandler>(
      [this] {
        if (mounted()) runtime::unawaited(checkAlarmPermission(), "alarm permission");
      },
      [] {});
  ui::Binding::instance().addObserver(observer_.get());
  // The stored alarm is loaded before the permission check starts, because that check reads
  // `enabled` to decide whether an existing alarm must be reset.
  loadConfig();
  runtime::unawaited(checkAlarmPermission(), "alarm permission");
  std::weak_ptr<void> alive = lifetime();
  // The preview has to wait for the first frame: prayers_ is set in build(), and
  // recomputePreview() returns early without it. The weak pointer is tested first, since the
  // callback may fire after the state is gone and mounted() would then read a dead object.
  ui::Binding::instance().addPostFrameCallback([this, alive](Duration) {
    if (!alive.expired() && mounted()) recomputePreview();
  });
  runtime::unawaited(AnalyticsService::instance().trackWithMap(AnalyticsEvent::fajrAlarmSheetOpened,
                                                               core::Json{{"source", widget().args.source}}),
                     "fajr_alarm_sheet_opened");
}

void FajrSmartAlarmBodyState::dispose() {
  // The binding was given a raw pointer, so the observer is removed there before it is destroyed.
  if (observer_) ui::Binding::instance().removeObserver(observer_.get());
  observer_.reset();
}

void FajrSmartAlarmBodyState::loadConfig() {
  try {
    StoredFajrAlarm stored = loadFajrAlarm();
    enabled = stored.enabled;
    adhanSound = stored.adhanSound;
    // The sound choice is restored even when no alarm is set. The offset and the time are taken
    // over only for an enabled alarm with a stored configuration; otherwise the slider keeps its
    // initial offset.
    if (!enabled || !stored.config) return;
    savedConfig = stored.config;
    int64_t offset = stored.config->signedMinutes();
    // An offset counted from sunrise cannot be placed on the slider yet, because the distance
    // between Fajr and sunrise comes from the bounds, which build() computes. It is parked until
    // then.
    if (stored.config->reference == PreFajrReference::sunrise) {
      pendingSunriseOffset = offset;
    } else {
      offsetMinutes = offset;
    }
    alarmTime = stored.alarmTime;
  } catch (const std::exception& e) {
    ZandrelLogger::error(std::string("Could not read the Fajr alarm settings: ") + e.what(), kLogCategory);
  }
}

DateTime FajrSmartAlarmBodyState::now() const { return DateTime::now(); }

// Before the first build there are no prayer settings to ask, so the 24-hour format is assumed.
bool FajrSmartAlarmBodyState::uses24Hour() const { return prayers_ ? alarmUses24Hour(*prayers_) : true; }

// The single place that decides which configuration counts. A scheduled alarm keeps its saved one,
// whatever the slider's offset has become; otherwise the offset is converted with the given
// bounds. The card, the preview, the confirmation, scheduling and cancelling go through here and
// so agree with one another.
AlarmConfig FajrSmartAlarmBodyState::configForBounds(const std::optional<AlarmSliderBounds>& bounds) const {
  if (enabled && savedConfig) return *savedConfig;
  return configForOffset(offsetMinutes, bounds);
}

// An unfinished availability check does not block the button; a finished one that found no alarm
// support does. A denied permission is not tested here, because build() makes the whole column
// ignore touches in that case.
bool FajrSmartAlarmBodyState::scheduleEnabled() const {
  return !scheduling && !(permissionChecked && !alarmAvailable) && bounds_.has_value() && !invalidReason &&
         previewTime.has_value();
}

void FajrSmartAlarmBodyState::lightHaptic() {
  if (prayers_ && prayers_->vibrateEnabled()) ui::HapticFeedback::lightImpact();
}

ui::WidgetPtr FajrSmartAlarmBodyState::build(ui::BuildContext& context) {
  // Watching the manager makes this widget rebuild when the prayer times change, so the bounds are
  // derived afresh on each build. The fields are assigned directly here, without setState, because
  // a build is already running.
  prayers_ = &ui::watch<PrayerTimeManager>(context);
  bounds_ = computeAlarmBounds(*prayers_);
  if (bounds_) {
    // Converts the parked sunrise offset once bounds exist, then drops it so that later builds do
    // not overwrite what the user picks. With a sunrise offset of 90 and a parked value of -20,
    // offsetMinutes becomes 70.
    if (pendingSunriseOffset) {
      offsetMinutes = bounds_->sunriseOffsetMinutes() + *pendingSunriseOffset;
      pendingSunriseOffset.reset();
    }
    // The bounds can shift with the prayer times, so the offset is pulled back into range on each
    // build; with a maximum of 90, an offset of 100 becomes 90. It follows the conversion above so
    // that the converted value is limited too.
    offsetMinutes = std::clamp(offsetMinutes, bounds_->minOffsetMinutes(), bounds_->maxOffsetMinutes());
  }
  auto controls = fajrSmartAlarmBodySettingsControls(widget().args.fillsHeight);
  ui::WidgetList rows;
  for (const auto& c : controls.controls) {
    if (c.id != "permission") rows.push_back(c.render(context, *this));
  }
  ui::WidgetPtr column = ui::Column({.children = std::move(rows),
                                     .mainAxisSize = widget().args.fillsHeight ? ui::MainAxisSize::max : ui::MainAxisSize::min,
                                     .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
  // Lack of alarm support does not count as denied: checkAlarmPermission() then sets
  // alarmAvailable to false, and the notice above the schedule button explains the situation
  // instead of the banner.
  bool denied = alarmAvailable && !permissionGranted;
  if (denied) column = ui::IgnorePointer({.child = ui::Opacity({.opacity = 0.4, .child = column})});
  if (!denied && !widget().args.fillsHeight) return column;
  ui::WidgetList outer;
  // The banner goes into the outer column, outside the dimmed part that ignores pointers, so it
  // can still be tapped to open the settings.
  if (denied) outer.push_back(controls.controlById("permission").render(context, *this));
  // Expanded is used together with the outer column's maximum height, giving the inner column a
  // bounded height for its Spacer. In a column that shrinks to its content the rows are added as
  // they are.
  outer.push_back(widget().args.fillsHeight ? ui::Expanded({.child = column}) : column);
  return ui::Column({.children = std::move(outer),
                     .mainAxisSize = widget().args.fillsHeight ? ui::MainAxisSize::max : ui::MainAxisSize::min,
                     .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
}

void FajrSmartAlarmBodyState::handleSliderChanged(double fraction) {
  if (!bounds_) return;
  int64_t next = bounds_->snappedOffset(fraction, widget().args.stepMinutes);
  // A drag reports many positions that snap to the same offset. Stopping here means one haptic
  // click and one preview calculation per real step, not per pointer event.
  if (next == offsetMinutes) return;
  if (prayers_ && prayers_->vibrateEnabled()) ui::HapticFeedback::selectionClick();
  // The offset is stored before recomputePreview() runs, since that method reads it through
  // configForBounds().
  setState([&] { offsetMinutes = next; });
  recomputePreview();
}

void FajrSmartAlarmBodyState::setDragging(bool on) {
  if (dragging != on) setState([&] { dragging = on; });
}

void FajrSmartAlarmBodyState::selectSound(bool adhan) {
  // Tapping the option that is already selected neither rebuilds nor sends an analytics event.
  if (adhan == adhanSound) return;
  setState([&] { adhanSound = adhan; });
  runtime::unawaited(AnalyticsService::instance().trackWithMap(AnalyticsEvent::fajrAlarmSoundChanged,
                                                               core::Json{{"sound", adhan ? "adhan" : "system"}}),
                     "fajr_alarm_sound_changed");
}

// Resolves the current configuration to the next alarm time and stores either that time or the
// reason why there is none. It calls setState, so it must run outside build(): after the first
// frame, after a slider step and after a reset.
void FajrSmartAlarmBodyState::recomputePreview() {
  if (!prayers_ || !mounted()) return;
  // The bounds are computed anew instead of using bounds_, so the result rests on the current
  // prayer times and not on those of the last build.
  AlarmConfig config = configForBounds(computeAlarmBounds(*prayers_));
  PreFajrAlarmResolver resolver{config.minutes, config.direction, config.reference, scheduleLookupOf(*prayers_)};
  PreFajrTimeResult result = resolver.resolveNext(now());
  setState([&] {
    if (const auto* valid = std::get_if<PreFajrValidTime>(&result)) {
      previewTime = valid->alarmTime;
      // Remembers that the resolver had to move on because the nearest time had already passed.
      // onSchedulePressed() reads this flag to ask before setting an alarm for a later day than
      // the user may expect.
      advancedFromPastTime = valid->slippedPast;
      invalidReason.reset();
    } else {
      // The preview time and invalidReason are kept opposite: one is set when the other is
      // cleared. The reason is stored as a string code, which invalidHintText() receives; a reason
      // other than tooCloseToSunrise is reported as missing prayer data.
      previewTime.reset();
      advancedFromPastTime = false;
      invalidReason = std::get<PreFajrInvalidTime>(result).reason == PreFajrInvalidReason::tooCloseToSunrise
                          ? "tooCloseToSunrise"
                          : "prayerDataUnavailable";
    }
  });
}

runtime::Future<void> FajrSmartAlarmBodyState::checkAlarmPermission() {
  // Taken before the first wait. When the coroutine resumes the state may have been destroyed, and
  // `alive.expired()` must be tested ahead of mounted(), which would otherwise be called on a dead
  // object.
  std::weak_ptr<void> alive = lifetime();
  PrayerAlarmService service;
  bool available = false;
  try {
    available = co_await service.isAvailable();
  } catch (const std::exception& e) {
    // A failed query is not treated as a refusal: the flags keep their earlier values, so a
    // passing error neither shows the banner nor removes an alarm. The same holds for the
    // authorization request below.
    ZandrelLogger::debug(std::string("Alarm availability unknown: ") + e.what(), kLogCategory);
    co_return;
  }
  if (alive.expired() || !mounted()) co_return;
  if (!available) {
    setState([&] {
      permissionChecked = true;
      alarmAvailable = false;
      // Without alarm support there is no permission to ask for, so it counts as granted; this
      // keeps the permission banner away.
      permissionGranted = true;
    });
    co_return;
  }
  std::string status;
  try {
    status = co_await service.requestAuthorization();
  } catch (const std::exception& e) {
    ZandrelLogger::debug(std::string("Alarm authorization unknown: ") + e.what(), kLogCategory);
    co_return;
  }
  if (alive.expired() || !mounted()) co_return;
  // The exact text "authorized" counts as permission; a different status, an empty one included,
  // is a denial.
  bool granted = status == "authorized";
  setState([&] {
    permissionChecked = true;
    alarmAvailable = true;
    permissionGranted = granted;
  });
  // An alarm that is still enabled when permission turns out to be denied is removed from storage
  // and from the display, so the card does not promise a wake-up that has no permission. `enabled`
  // is read after the waits, so it reflects the present state.
  if (!granted && enabled) co_await resetToUnsetState();
}

void FajrSmartAlarmBodyState::openPermissionSettings() {
  runtime::unawaited(platform::Permissions::openAppSettings(), "open the app's settings");
}

// Returns to the look without an alarm. The stored settings go first, and the visible fields
// follow once that has succeeded and the state still exists. The sound choice is left as it was.
runtime::Future<void> FajrSmartAlarmBodyState::resetToUnsetState() {
  std::weak_ptr<void> alive = lifetime();
  alarmTime.reset();
  co_await clearFajrAlarm();
  if (alive.expired() || !mounted()) co_return;
  setState([&] {
    enabled = false;
    savedConfig.reset();
    // The slider returns to an offset of 30; the next build() clamps this if the bounds do not
    // reach that far.
    offsetMinutes = 30;
  });
  // Must follow the reset above: with savedConfig gone, the preview is worked out from the
  // slider's offset and not from the cancelled alarm.
  recomputePreview();
}

runtime::Future<bool> FajrSmartAlarmBodyState::confirmAdvanceToTomorrow() {
  if (!prayers_) co_return false;
  const auto& l10n = *AppLocalizations::of(context());
  AlarmConfig config = configForBounds(computeAlarmBounds(*prayers_));
  // Looks up the time the alarm is counted from, sunrise or Fajr, so that the dialog can say how
  // far away it is.
  auto reference = scheduleLookupOf(*prayers_)(
      config.reference == PreFajrReference::sunrise ? PrayerTime::sunrise : PrayerTime::fajr, Duration::zero());
  // A reference at 04:50 seen at 04:35 gives 15 minutes. One that has passed gives 0 instead of a
  // negative number, a full day (1440) is the ceiling, and a missing reference also gives 0.
  int64_t minutes = reference ? std::clamp<int64_t>((*reference - now()).inMinutes(), 0, 1440) : 0;
  auto answer = co_await showAlarmDialog(context(), l10n.smartAlarmTomorrowTitle(),
                                         l10n.fajrSmartAlarmTomorrowBody(config.referenceText(l10n), minutes, config.offsetText(l10n)),
                                         {{l10n.masjidPreviewCancel(), false}, {l10n.smartAlarmSetTomorrow(), true}},
                                         "fajr_alarm_tomorrow");
  // The pointer form of any_cast yields null instead of throwing when the answer holds no bool, so
  // a dialog closed without a choice that carries one counts as a no.
  const bool* yes = std::any_cast<bool>(&answer);
  co_return yes && *yes;
}

runtime::Future<void> FajrSmartAlarmBodyState::onSchedulePressed() {
  std::weak_ptr<void> alive = lifetime();
  lightHaptic();
  const auto& l10n = *AppLocalizations::of(context());
  // scheduleEnabled() already asks for a preview time, but a tap handler can run after the preview
  // has changed, so its absence is handled here too, with an explanation, before the time is
  // dereferenced.
  if (!previewTime) {
    co_await showAlarmDialog(context(), l10n.smartAlarmUnableTitle(), l10n.smartAlarmUnableBody(), {{l10n.smartAlarmOk(), true}},
                             "fajr_alarm_unable");
    co_return;
  }
  if (advancedFromPastTime) {
    bool take = co_await confirmAdvanceToTomorrow();
    // While the dialog was open the state may have been closed or the preview cleared, so both are
    // tested again. The time passed on below is the one current after the answer.
    if (!take || alive.expired() || !mounted() || !previewTime) co_return;
  }
  co_await setAlarm(*previewTime);
}

namespace {
// The run after a failed schedule; it may fail the same way, which is logged, not raised.
runtime::Future<void> rebuildWithoutAlarm(NotificationManager* notifications, PrayerTimeManager* prayers) {
  // Works on the two managers alone and not on the state, so it can go on after the body has
  // closed; both managers must live until it ends.
  try {
    co_await notifications->resetAndScheduleNotifications(*prayers);
  } catch (const std::exception& e) {
    ZandrelLogger::error(std::string("Could not rebuild the alarms without the Fajr alarm: ") + e.what(), kLogCategory);
  }
}
}  // namespace

runtime::Future<void> FajrSmartAlarmBodyState::setAlarm(DateTime time) {
  std::weak_ptr<void> alive = lifetime();
  // The managers, the configuration and the sound are taken into locals before the first wait. The
  // clean-up after a failure uses the managers even if the state has gone by then, and what is
  // saved matches what is later shown.
  PrayerTimeManager* prayers = prayers_;
  NotificationManager* notifications = ui::maybeRead<NotificationManager>(context());
  if (!prayers) co_return;
  AlarmConfig config = configForBounds(computeAlarmBounds(*prayers));
  bool adhan = adhanSound;
  runtime::unawaited(AnalyticsService::instance().trackWithMap(
                         AnalyticsEvent::fajrAlarmSet,
                         core::Json{{"minutes", config.minutes},
                                    {"direction", config.directionName()},
                                    {"reference", config.referenceName()},
                                    {"sound", adhan ? "adhan" : "system"},
                                    {"alarm_time", time.toLocal().toIso8601String()},
                                    {"advanced_from_past_time", advancedFromPastTime}}),
                     "fajr_alarm_set");
  // Turns the button into its progress look and disables it. Both outcomes below set this back to
  // false as long as the state is still mounted.
  setState([&] { scheduling = true; });
  // The exception is carried out of the handler because C++ does not allow co_await inside a catch
  // block, and the clean-up has to wait for clearFajrAlarm().
  std::exception_ptr failure;
  try {
    // The settings are saved before the batch is rebuilt, so that the rebuild runs with the new
    // alarm in place. When no notification manager is found above this widget, saving is the only
    // step.
    co_await saveFajrAlarm(time, config, adhan);
    if (notifications) co_await notifications->resetAndScheduleNotifications(*prayers);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    ZandrelLogger::error("Failed to schedule Fajr alarm: " + describeError(failure), kLogCategory, describeErrorType(failure));
    platform::CrashScope scope;
    scope.tags = {{"fajr_alarm.action", "schedule"}};
    runtime::unawaited(platform::Vendors::crashReporter().captureException(describeErrorType(failure), describeError(failure), "",
                                                                           std::move(scope)),
                       "fajr alarm failure report");
    // Nothing may stay half set up: the keys go and the batch is rebuilt without the alarm.
    try {
      co_await clearFajrAlarm();
      // Started after the keys are cleared and not waited for, so the failure dialog does not have
      // to wait for a second rebuild.
      if (notifications) runtime::unawaited(rebuildWithoutAlarm(notifications, prayers), "alarm rebuild");
    } catch (const std::exception& e) {
      ZandrelLogger::error(std::string("Could not clear the Fajr alarm settings: ") + e.what(), kLogCategory);
    }
    // The clean-up above runs whether or not the body is still open; from here on the code touches
    // the state and shows a dialog, so it needs a live, mounted one.
    if (alive.expired() || !mounted()) co_return;
    setState([&] { scheduling = false; });
    const auto& l10n = *AppLocalizations::of(context());
    co_await showAlarmDialog(context(), l10n.smartAlarmScheduleFailureTitle(), l10n.smartAlarmScheduleFailureBody(),
                             {{l10n.smartAlarmOk(), true}}, "fajr_alarm_failed");
    co_return;
  }
  if (alive.expired() || !mounted()) co_return;
  // One setState switches the button, badge, title and slider together, so no frame shows an
  // enabled alarm without its configuration and time.
  setState([&] {
    enabled = true;
    savedConfig = config;
    alarmTime = time;
    scheduling = false;
  });
  if (widget().args.onConfigured) widget().args.onConfigured();
  if (!widget().args.closeOnScheduled || alive.expired() || !mounted()) co_return;
  // The body lives in the route it closes: while it is shown, its route is still the one.
  co_await runtime::delay(Duration::milliseconds(1500));
  // The user may have closed the body during the delay, so its existence is checked again.
  if (alive.expired() || !mounted()) co_return;
  auto* route = ui::ModalRoute::of(context());
  // If another route has opened on top in the meantime, popping would close that one instead, so
  // nothing is closed then.
  if (route && route->isCurrent()) ui::Navigator::of(context()).maybePop();
}

runtime::Future<void> FajrSmartAlarmBodyState::onCancelPressed() {
  std::weak_ptr<void> alive = lifetime();
  lightHaptic();
  PrayerTimeManager* prayers = prayers_;
  NotificationManager* notifications = ui::maybeRead<NotificationManager>(context());
  // Read before the reset, which drops savedConfig and sets the offset back to 30; taken
  // afterwards, the analytics event would describe the default and not the alarm being cancelled.
  AlarmConfig config = configForBounds(prayers ? computeAlarmBounds(*prayers) : std::nullopt);
  runtime::unawaited(AnalyticsService::instance().trackWithMap(AnalyticsEvent::fajrAlarmCancelled,
                                                               core::Json{{"reason", "user"},
                                                                          {"minutes", config.minutes},
                                                                          {"direction", config.directionName()},
                                                                          {"reference", config.referenceName()}}),
                     "fajr_alarm_cancelled");
  // The stored alarm is cleared before the batch is rebuilt, mirroring setAlarm(), where saving
  // comes first; in the reverse order the rebuild would run with the cancelled alarm still stored.
  co_await resetToUnsetState();
  if (alive.expired() || !mounted() || !notifications || !prayers) co_return;
  co_await notifications->resetAndScheduleNotifications(*prayers);
}

}  // namespace tessarin
