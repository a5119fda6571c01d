/*
 * Builds the option groups of the haptic tuning sheet, from a manager and a copy of the settings
 * that the sheet hands in. A build method turns the labels and the selected value into options
 * through radioOptions, checkOption or its own loop, and section puts them under a heading. A tap
 * starts a small coroutine, selectValue or testValue, which talks to the manager. Both are
 * launched through run, so nothing waits for them and their failures end in the log. The sections
 * keep no state: a new selection shows once the sheet rebuilds them with new arguments.
 */
#include "tessarin/components/haptic_experiment/haptic_experiment_sections.h"

#include <cmath>
#include <optional>
#include <vector>

#include "runtime/future_utils.h"
#include "tessarin/components/haptic_experiment/haptic_experiment_widgets.h"
#include "tessarin/l10n/arabic_digits.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/zandrel_logger.h"
#include "ui/controls/slider.h"
#include "ui/painting/decoration.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace tessarin {

using namespace haptic_tuning_style;

namespace {

using Feedback = std::function<runtime::Future<void>()>;

// An option's work runs at the sheet's edge: a failure (no store, a facility error) is logged.
runtime::Future<void> guarded(runtime::Future<void> work) {
  // The catch can only see a failure if the work is awaited inside the try block. The exception
  // ends here, so the caller has no way to learn that the work failed.
  try {
    co_await work;
  } catch (...) {
    ZandrelLogger::error("Haptic tuning option failed: " + describeError(std::current_exception()));
  }
}
// Bridges a plain tap callback and a coroutine: the callback returns as soon as the work first
// suspends, and the rest goes on by itself.
void run(runtime::Future<void> work) { runtime::unawaited(guarded(std::move(work)), "haptic tuning option"); }

// Tells the sheet first, so the new choice shows even while the store is still busy, then stores,
// then plays. If the store throws, the feedback is skipped and the sheet's copy keeps the new
// value. The parameters are taken by value because the coroutine can outlive the tap that started
// it. onChanged and feedback may be empty, store may not.
template <class E>
runtime::Future<void> selectValue(E value, std::function<void(E)> onChanged, std::function<runtime::Future<void>(E)> store,
                                  Feedback feedback) {
  if (onChanged) onChanged(value);
  co_await store(value);
  if (feedback) co_await feedback();
}

// Tries a value without telling the sheet. Example: the manager holds 1, the sheet shows 1 and
// option 0 is tested: 0 is stored, the feedback plays, then 1 is stored again. The feedback is
// awaited so that the old value does not come back before the feedback's future is done. When the
// tested value is the one the sheet shows as selected, it simply stays stored.
template <class E>
runtime::Future<void> testValue(E tested, E current, E selected, std::function<runtime::Future<void>(E)> store,
                                Feedback feedback) {
  co_await store(tested);
  co_await feedback();
  if (tested != selected) co_await store(current);
}

// A preview starts the vibration and goes on at once.
Feedback preview(std::function<void()> play) {
  // The returned future is already done, so awaiting it in selectValue costs nothing. An empty
  // play gives a feedback that does nothing, so sections can pass an unset previewSelected.
  return [play = std::move(play)] {
    if (play) play();
    return runtime::Future<void>::done();
  };
}

// Only the title is marked as a header for screen readers; the hint below it stays ordinary text.
ui::WidgetPtr heading(const std::string& text, const std::string& hint) {
  return ui::Padding(
      {.padding = ui::EdgeInsets::only(0, 8, 0, 10),
       .child = ui::Column({.children = {ui::Semantics({.header = true,
                                                        .child = ui::Text(text, {.style = textStyle(15, kText,
                                                                                                ui::FontWeight::w600)})}),
                                         ui::SizedBox({.height = 2}),
                                         ui::Text(hint, {.style = textStyle(12, kMuted)})}, .crossAxisAlignment = ui::CrossAxisAlignment::start})});
}

// The radio options of one enumeration, labels in declaration order.
template <class E>
struct Options {
  // The position of a label is the numeric value of its enumerator, and the number of labels is
  // the number of options. A value added to the enumeration needs its label at the same position.
  std::vector<std::string> labels;
  // Taken from the sheet's copy, not from the manager; it decides which option is drawn as chosen
  // and whether a test puts the old value back.
  E selected;
  std::function<void(E)> onChanged;
  std::function<runtime::Future<void>(E)> store;
  Feedback feedback;
  // With a test: its icon, its tooltip and the manager's current value.
  std::optional<HapticGlyph> testIcon{};
  // The tooltip and current matter only when testIcon is set. In that case current must be set
  // too, since the test calls it without checking.
  std::string testTooltip{};
  std::function<E()> current{};
};

// Makes one option per label by casting the index to the enumeration. With three labels, the
// values are 0, 1 and 2, and the one equal to int(selected) is drawn as chosen. The tap handlers
// capture a copy of the whole Options, because the argument is usually a temporary that is gone
// long before anyone taps.
template <class E>
ui::WidgetList radioOptions(const Options<E>& o) {
  ui::WidgetList out;
  for (size_t i = 0; i < o.labels.size(); ++i) {
    E value = E(i);
    ui::WidgetPtr option = HapticRadioOption(
        {.value = int(i),
         .groupValue = int(o.selected),
         .label = o.labels[i],
         .onTap = [value, o] { run(selectValue<E>(value, o.onChanged, o.store, o.feedback)); },
         .testIcon = o.testIcon,
         .onTest = o.testIcon ? std::function<void()>([value, o] {
           // current() is evaluated at the tap, before testValue stores anything, so it yields the
           // value to go back to. Reading it after the store would return the tested value
           // instead.
           run(testValue<E>(value, o.current(), o.selected, o.store, o.feedback));
         })
                              : nullptr,
         .testTooltip = o.testTooltip});
    out.push_back(option);
  }
  return out;
}

// The heading goes first and the options follow in the given order, stretched so that the cards
// fill the width.
ui::WidgetPtr section(ui::WidgetPtr head, ui::WidgetList options) {
  ui::WidgetList children{std::move(head)};
  for (auto& o : options) children.push_back(std::move(o));
  return ui::Padding({.padding = ui::EdgeInsets::only(0, 0, 0, 12),
                      .child = ui::Column({.children = std::move(children), .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
}

// An on/off option that stores the opposite of its copy, without feedback.
ui::WidgetPtr checkOption(const std::string& label, bool value, std::function<void(bool)> onChanged,
                          std::function<runtime::Future<void>(bool)> store) {
  return HapticCheckboxOption(
      {.isChecked = value, .label = label, .onTap = [value, onChanged, store] {
         // The value captured is the one drawn, so a tap on an option shown as off stores true.
         // The nullptr becomes an empty feedback, which selectValue skips.
         run(selectValue<bool>(!value, onChanged, store, nullptr));
       }});
}

// The number as the language writes it (Arabic digits follow the device).
std::string numberText(const AppLocalizations& l10n, int64_t value) {
  std::string s = std::to_string(value);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test: "ar" and "ar_EG" pass, "en" does not.
  return l10n.localeName.rfind("ar", 0) == 0 ? ArabicDigitSetting::current().localize(s) : s;
}

}  // namespace

// Takes the manager from instance() because it is a free function with no section arguments. It
// does not go through run, so guarded plays no part in it.
void previewPrayerHoldPattern(PrayerHoldPattern pattern) {
  VibrationPatternPtr record = HapticExperimentManager::instance().getPrayerHoldPatternData(pattern);
  runtime::unawaited(playVibrationRecord(*record), "hold pattern preview");
}

// Five labels stand for the values 0 to 4. The build only copies the manager pointer; the store
// lambda uses it at the tap, so it must be set and still valid by then. The same holds for the
// other sections.
ui::WidgetPtr PrayerHoldDurationSection::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  auto* m = args.manager;
  return section(heading(l10n.hapticTuningHoldDurationHeading(), l10n.hapticTuningHoldDurationHint()),
                 radioOptions<PrayerHoldDuration>(
                     {.labels = {l10n.hapticTuningHoldDurationFast(), l10n.hapticTuningHoldDurationNormal(),
                                 l10n.hapticTuningHoldDurationMedium(), l10n.hapticTuningHoldDurationSlow(),
                                 l10n.hapticTuningHoldDurationVerySlow()},
                      .selected = args.selected,
                      .onChanged = args.onChanged,
                      .store = [m](PrayerHoldDuration v) { return m->setPrayerHoldDuration(v); },
                      .feedback = preview(args.previewSelected)}));
}

// Has its own loop instead of radioOptions, whose single feedback is shared by all options.
// Tapping the second option gives value 1, which is reported to the sheet, stored, and then
// previewed as pattern 1, whatever the sheet's copy says at that moment.
ui::WidgetPtr PrayerHoldSection::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  auto* m = args.manager;
  // The feedback is a preview of the pattern just chosen, so each option carries its own.
  std::vector<std::string> labels{l10n.hapticTuningHoldPattern11(), l10n.hapticTuningHoldPattern7()};
  ui::WidgetList options;
  for (size_t i = 0; i < labels.size(); ++i) {
    auto value = PrayerHoldPattern(i);
    // A local copy lets the tap handler own the callback. Capturing the member would capture the
    // widget itself, which a rebuild may replace.
    auto onChanged = args.onChanged;
    options.push_back(HapticRadioOption(
        {.value = int(i),
         .groupValue = int(args.selected),
         .label = labels[i],
         .onTap = [m, value, onChanged] {
           run(selectValue<PrayerHoldPattern>(
               value, onChanged, [m](PrayerHoldPattern v) { return m->setPrayerHoldPattern(v); },
               preview([value] { previewPrayerHoldPattern(value); })));
         }}));
  }
  // Sits below the radio options but is independent of them: it has its own copy, callback and
  // setter, and plays nothing.
  options.push_back(checkOption(l10n.hapticTuningDoubleTapAtEnd(), args.doubleTapAtEnd, args.onDoubleTapAtEndChanged,
                                [m](bool v) { return m->setDoubleTapAtEnd(v); }));
  return section(heading(l10n.hapticTuningHoldPatternHeading(), l10n.hapticTuningHoldPatternHint()), std::move(options));
}

// Three labels stand for the values 0 to 2; the flow is that of the hold duration, with the
// preview supplied by the sheet.
ui::WidgetPtr HapticSharpnessSection::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  auto* m = args.manager;
  return section(heading(l10n.hapticTuningSharpnessHeading(), l10n.hapticTuningSharpnessHint()),
                 radioOptions<HapticSharpness>(
                     {.labels = {l10n.hapticTuningSharpnessSoft(), l10n.hapticTuningSharpnessMedium(),
                                 l10n.hapticTuningSharpnessSharp()},
                      .selected = args.selected,
                      .onChanged = args.onChanged,
                      .store = [m](HapticSharpness v) { return m->setHapticSharpness(v); },
                      .feedback = preview(args.previewSelected)}));
}

ui::WidgetPtr HapticIntensitySection::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  auto* m = args.manager;
  // The same text serves the value line and the slider's label, so both follow the digits of the
  // language.
  std::string shown = numberText(l10n, args.selected);
  ui::BoxDecoration box;
  box.color = kCard;
  box.borderRadius = ui::BorderRadius::circular(10);
  // Merged so that a screen reader speaks the caption and the number together.
  ui::WidgetPtr current = ui::MergeSemantics(ui::Container(
      {.padding = ui::EdgeInsets::symmetric(14, 10),
       .decoration = box,
       .child = ui::Row({.children = {ui::Text(l10n.hapticTuningCurrentValue(), {.style = textStyle(14, kText)}),
                                      ui::SizedBox({.width = 8}),
                                      ui::Text(shown, {.style = textStyle(16, kAccent, ui::FontWeight::w700)})}})}));
  auto onChanged = args.onChanged;
  auto previewSelected = args.previewSelected;
  // The range of 140 to 200 over 60 divisions gives steps of exactly 1. If a bound changes, the
  // divisions must change with it, or the stops fall between whole numbers.
  ui::WidgetPtr slider = ui::Slider(
      {.value = double(args.selected),
       .onChanged = [onChanged](double v) {
         // Rounds because the slider works in doubles: 169.9999 must become 170, where a plain
         // cast would give 169. Nothing is stored here, so a drag does not write each value it
         // passes.
         if (onChanged) onChanged(std::llround(v));
       },
       .onChangeEnd = [m, onChanged, previewSelected](double v) {
         // Runs once per drag. The change callback is left empty since the handler above already
         // reports values to the sheet; what remains is the store and then the preview.
         run(selectValue<int64_t>(
             std::llround(v), nullptr, [m](int64_t i) { return m->setHapticIntensity(i); }, preview(previewSelected)));
       },
       .min = double(HapticExperimentManager::kMinIntensity),
       .max = double(HapticExperimentManager::kMaxIntensity),
       .divisions = 60,
       .label = shown,
       .activeColor = kAccent,
       .inactiveColor = ui::Color(0x33FFFFFF),
       .thumbColor = kAccent,
       .semanticsLabel = l10n.hapticTuningIntensityHeading()});
  ui::WidgetPtr ends = ui::Row({.children = {ui::Text(l10n.hapticTuningIntensityMin(), {.style = textStyle(12, kMuted)}),
                                             ui::Spacer(),
                                             ui::Text(l10n.hapticTuningIntensityMax(), {.style = textStyle(12, kMuted)})}});
  return section(heading(l10n.hapticTuningIntensityHeading(), l10n.hapticTuningIntensityHint()),
                 {current, ui::SizedBox({.height = 8}), slider, ends});
}

ui::WidgetPtr CheckpointAnimationSection::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  auto* m = args.manager;
  ui::WidgetList options{checkOption(l10n.hapticTuningAnimationEnable(), args.enabled, args.onEnabledChanged,
                                     [m](bool v) { return m->setCheckpointAnimationEnabled(v); })};
  // Depends on the sheet's copy, so the further options appear or vanish when the sheet rebuilds
  // after onEnabledChanged, without waiting for the store. Their stored values are not touched by
  // hiding them.
  if (args.enabled) {
    options.push_back(ui::Padding(
        {.padding = ui::EdgeInsets::only(0, 8, 0, 8),
         .child = ui::Text(l10n.hapticTuningAnimationSpeed(), {.style = textStyle(14, kText, ui::FontWeight::w600)})}));
    // The list returned by radioOptions lives as long as the loop, so its widgets can be moved
    // out. The Options passed in may be gone earlier, which is harmless because the handlers hold
    // copies. Without a testIcon the options get no test button, and the null feedback makes a
    // selection silent.
    for (auto& o : radioOptions<CheckpointAnimationSpeed>(
             {.labels = {l10n.hapticTuningSpeedVeryFast(), l10n.hapticTuningSpeedFast(),
                         l10n.hapticTuningSpeedNormal(), l10n.hapticTuningSpeedMedium(), l10n.hapticTuningSpeedSlow()},
              .selected = args.speed,
              .onChanged = args.onSpeedChanged,
              .store = [m](CheckpointAnimationSpeed v) { return m->setCheckpointAnimationSpeed(v); },
              .feedback = nullptr})) {
      options.push_back(std::move(o));
    }
    options.push_back(checkOption(l10n.hapticTuningDelayProgress(), args.delayProgressDialog, args.onDelayChanged,
                                  [m](bool v) { return m->setDelayProgressDialog(v); }));
  }
  return section(heading(l10n.hapticTuningAnimationHeading(), l10n.hapticTuningAnimationHint()), std::move(options));
}

// The trigger is not given a mode, so a mode has to be stored before it is played; selectValue and
// testValue both keep that order. Its future is returned to them, so a test waits for it before
// the earlier mode is stored again.
ui::WidgetPtr ProgressHapticModeSection::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  auto* m = args.manager;
  return section(heading(l10n.hapticTuningModeHeading(), l10n.hapticTuningModeHint()),
                 radioOptions<ProgressHapticMode>(
                     {.labels = {l10n.hapticTuningModeBuzzAtEnd(), l10n.hapticTuningModeBuzzDistributed(),
                                 l10n.hapticTuningModeDistributedOnly(), l10n.hapticTuningModeAtEndOnly()},
                      .selected = args.selected,
                      .onChanged = args.onChanged,
                      .store = [m](ProgressHapticMode v) { return m->setProgressHapticMode(v); },
                      .feedback = [m] { return m->triggerProgressHaptic(3, true); },
                      .testIcon = HapticGlyph::play,
                      .testTooltip = l10n.hapticTuningTest(),
                      .current = [m] { return m->progressHapticMode(); }}));
}

// Example of a test: heavy (1) is selected and stored, and the test button of medium (0) is
// pressed. The handler reads 1 from the manager, stores 0, triggers the checkpoint and stores 1
// again, while the sheet keeps showing heavy.
ui::WidgetPtr CheckpointIntensitySection::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  auto* m = args.manager;
  return section(heading(l10n.hapticTuningCheckpointIntensityHeading(), l10n.hapticTuningCheckpointIntensityHint()),
                 radioOptions<CheckpointIntensity>(
                     {.labels = {l10n.hapticTuningCheckpointMedium(), l10n.hapticTuningCheckpointHeavy()},
                      .selected = args.selected,
                      .onChanged = args.onChanged,
                      .store = [m](CheckpointIntensity v) { return m->setCheckpointIntensity(v); },
                      .feedback = [m] { return m->triggerCheckpointOnly(); },
                      .testIcon = HapticGlyph::vibration,
                      .testTooltip = l10n.hapticTuningTest(),
                      .current = [m] { return m->checkpointIntensity(); }}));
}

// Plays the same trigger as the checkpoint intensity; the delay reaches it only by being stored
// first, not as an argument.
ui::WidgetPtr TapDelaySection::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  auto* m = args.manager;
  return section(heading(l10n.hapticTuningTapDelayHeading(), l10n.hapticTuningTapDelayHint()),
                 radioOptions<CheckpointTapDelay>(
                     {.labels = {l10n.hapticTuningTapDelayQuick(), l10n.hapticTuningTapDelayMedium(),
                                 l10n.hapticTuningTapDelaySlow(), l10n.hapticTuningTapDelayVerySlow()},
                      .selected = args.selected,
                      .onChanged = args.onChanged,
                      .store = [m](CheckpointTapDelay v) { return m->setTapDelay(v); },
                      .feedback = [m] { return m->triggerCheckpointOnly(); },
                      .testIcon = HapticGlyph::timer,
                      .testTooltip = l10n.hapticTuningTest(),
                      .current = [m] { return m->tapDelay(); }}));
}

// Two labels stand for the values 0 and 1. As with the other tested settings, the value to return
// to comes from the manager and not from the sheet's copy, so a test puts back what was really
// stored.
ui::WidgetPtr DayCompletionSection::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  auto* m = args.manager;
  return section(heading(l10n.hapticTuningDayStyleHeading(), l10n.hapticTuningDayStyleHint()),
                 radioOptions<DayCompletionCheckpointStyle>(
                     {.labels = {l10n.hapticTuningDayStyleFive(), l10n.hapticTuningDayStyleTwo()},
                      .selected = args.selected,
                      .onChanged = args.onChanged,
                      .store = [m](DayCompletionCheckpointStyle v) { return m->setDayCompletionCheckpointStyle(v); },
                      .feedback = [m] { return m->triggerDayCompletionHaptic(true); },
                      .testIcon = HapticGlyph::celebration,
                      .testTooltip = l10n.hapticTuningTest(),
                      .current = [m] { return m->dayCompletionCheckpointStyle(); }}));
}

}  // namespace tessarin
