/*
 * Opens the sheet for trying out the tracker's haptic and checkpoint-animation settings.
 * showHapticExperimentSelector shows the route, whose builder calls hapticExperimentSelectorSheet
 * to put the widget inside a screenshot scope. The widget's state reads the settings from the
 * manager once, in initState, and build hands those copies to the sections. Each section also gets
 * the manager and a callback made by changed(), so a choice returns as a new copy value and a
 * redraw.
 */
#include "tessarin/components/haptic_experiment_selector.h"

#include "tessarin/widgets/screenshot_scope.h"

#include <algorithm>

#include "core/json.h"
#include "platform/haptics.h"
#include "tessarin/backend/managers/haptic_experiment_manager.h"
#include "tessarin/components/haptic_experiment/haptic_experiment_sections.h"
#include "tessarin/components/haptic_experiment/haptic_experiment_widgets.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/controls/controls.h"
#include "ui/painting/decoration.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

using namespace haptic_tuning_style;

namespace {

// Nothing in this class writes a setting to the manager: its callbacks update the copies, and the
// sections receive the manager pointer. A new setting therefore needs four matching pieces: a
// field, its line in initState, a section in build that is given the field, and changed(field) as
// that section's callback.
class HapticExperimentSelectorState final : public ui::State<HapticExperimentSelector> {
 public:
  HapticExperimentSelectorState() : manager_(HapticExperimentManager::instance()) {}

  void initState() override {
    // The copies are filled before the first build. A field left out here would make the sheet
    // open on the default from its declaration instead of the manager's value.
    selectedCheckpointIntensity_ = manager_.checkpointIntensity();
    selectedTapDelay_ = manager_.tapDelay();
    selectedPrayerHoldPattern_ = manager_.prayerHoldPattern();
    doubleTapAtEnd_ = manager_.doubleTapAtEnd();
    delayProgressDialog_ = manager_.delayProgressDialog();
    selectedHapticSharpness_ = manager_.hapticSharpness();
    selectedHapticIntensity_ = manager_.hapticIntensity();
    selectedProgressHapticMode_ = manager_.progressHapticMode();
    selectedDayCompletionCheckpointStyle_ = manager_.dayCompletionCheckpointStyle();
    selectedPrayerHoldDuration_ = manager_.prayerHoldDuration();
    checkpointAnimationEnabled_ = manager_.checkpointAnimationEnabled();
    selectedCheckpointAnimationSpeed_ = manager_.checkpointAnimationSpeed();
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    ui::Size screen = ui::MediaQuery::sizeOf(context);
    ui::EdgeInsets safe = ui::MediaQuery::paddingOf(context);
    // The sheet takes 92% of the space below the top inset: a screen 800 high with an inset of 50
    // gives 750 * 0.92 = 690. The max keeps the height from going negative when the screen reports
    // a size smaller than its inset, such as zero.
    double height = std::max(0.0, (screen.height - safe.top) * 0.92);

    auto* m = &manager_;
    // The previews of the selected pattern read the copy when they play; a sheet closed in
    // the meantime plays none.
    std::weak_ptr<void> alive = lifetime();
    // The token is checked before anything is read through this, because a section may hold the
    // callback longer than the state lives. A weak pointer is captured so that the callback does
    // not itself keep the token alive. The duration, sharpness and intensity sections take this
    // callback, as they change how a pattern feels and not which pattern is selected.
    auto previewSelected = [this, alive] {
      if (!alive.expired()) previewPrayerHoldPattern(selectedPrayerHoldPattern_);
    };

    // The list is rebuilt with each redraw so that the sections see the new copies. The three
    // outer groups start open and the two advanced groups nested in them start closed. The last
    // spacer adds the bottom inset to its 24, so an inset of 34 leaves 58 below the capabilities
    // card and its last row can scroll clear of the system bar.
    ui::WidgetList groups{
        SettingsSection(
            {.title = l10n.hapticTuningPrayerHoldGroup(),
             .subtitle = l10n.hapticTuningPrayerHoldGroupHint(),
             .icon = HapticGlyph::touch,
             .children = {PrayerHoldDurationSection({.manager = m,
                                                     .selected = selectedPrayerHoldDuration_,
                                                     .onChanged = changed(selectedPrayerHoldDuration_),
                                                     .previewSelected = previewSelected}),
                          PrayerHoldSection({.manager = m,
                                             .selected = selectedPrayerHoldPattern_,
                                             .doubleTapAtEnd = doubleTapAtEnd_,
                                             .onChanged = changed(selectedPrayerHoldPattern_),
                                             .onDoubleTapAtEndChanged = changed(doubleTapAtEnd_)}),
                          SettingsSection(
                              {.title = l10n.hapticTuningAdvancedHapticGroup(),
                               .subtitle = l10n.hapticTuningAdvancedHapticGroupHint(),
                               .icon = HapticGlyph::tune,
                               .children = {HapticSharpnessSection({.manager = m,
                                                                    .selected = selectedHapticSharpness_,
                                                                    .onChanged = changed(selectedHapticSharpness_),
                                                                    .previewSelected = previewSelected}),
                                            HapticIntensitySection({.manager = m,
                                                                    .selected = selectedHapticIntensity_,
                                                                    .onChanged = changed(selectedHapticIntensity_),
                                                                    .previewSelected = previewSelected})},
                               .showDivider = false,
                               .initiallyExpanded = false})},
             .showDivider = true,
             .initiallyExpanded = true}),
        SettingsSection(
            {.title = l10n.hapticTuningCheckpointsGroup(),
             .subtitle = l10n.hapticTuningCheckpointsGroupHint(),
             .icon = HapticGlyph::checkCircle,
             .children = {CheckpointAnimationSection({.manager = m,
                                                      .enabled = checkpointAnimationEnabled_,
                                                      .speed = selectedCheckpointAnimationSpeed_,
                                                      .delayProgressDialog = delayProgressDialog_,
                                                      .onEnabledChanged = changed(checkpointAnimationEnabled_),
                                                      .onSpeedChanged = changed(selectedCheckpointAnimationSpeed_),
                                                      .onDelayChanged = changed(delayProgressDialog_)}),
                          SettingsSection(
                              {.title = l10n.hapticTuningAdvancedCheckpointGroup(),
                               .subtitle = l10n.hapticTuningAdvancedCheckpointGroupHint(),
                               .icon = HapticGlyph::settings,
                               .children = {ProgressHapticModeSection({.manager = m,
                                                                       .selected = selectedProgressHapticMode_,
                                                                       .onChanged = changed(selectedProgressHapticMode_)}),
                                            CheckpointIntensitySection(
                                                {.manager = m,
                                                 .selected = selectedCheckpointIntensity_,
                                                 .onChanged = changed(selectedCheckpointIntensity_)}),
                                            TapDelaySection({.manager = m,
                                                             .selected = selectedTapDelay_,
                                                             .onChanged = changed(selectedTapDelay_)})},
                               .showDivider = false,
                               .initiallyExpanded = false})},
             .showDivider = true,
             .initiallyExpanded = true}),
        SettingsSection({.title = l10n.hapticTuningDayCompletionGroup(),
                         .subtitle = l10n.hapticTuningDayCompletionGroupHint(),
                         .icon = HapticGlyph::celebration,
                         .children = {DayCompletionSection(
                             {.manager = m,
                              .selected = selectedDayCompletionCheckpointStyle_,
                              .onChanged = changed(selectedDayCompletionCheckpointStyle_)})},
                         .showDivider = true,
                         .initiallyExpanded = true}),
        ui::SizedBox({.height = 8}),
        DeviceCapabilitiesCard(),
        ui::SizedBox({.height = 24 + ui::MediaQuery::paddingOf(context).bottom}),
    };

    ui::TextStyle title;
    title.fontSize = 22;
    title.fontWeight = ui::FontWeight::w700;
    title.color = kText;
    ui::TextStyle subtitle;
    subtitle.fontSize = 13;
    subtitle.color = kMuted;
    // Expanded gives the texts the width the close button leaves, so a long translation wraps
    // instead of pushing the button out. The padding is directional, 20 at the start and 8 at the
    // end, and so mirrors in right-to-left languages. The close callback asks the state for its
    // context when tapped instead of keeping the reference passed to build.
    ui::WidgetPtr header = ui::Padding(
        {.padding = ui::EdgeInsetsDirectional::only(20, 20, 8, 8),
         .child = ui::Row(
             {.children = {ui::Expanded({.child = ui::Column(
                                             {.children = {ui::Semantics({.header = true,
                                                                          .child = ui::Text(l10n.hapticTuningTitle(),
                                                                                            {.style = title})}),
                                                           ui::SizedBox({.height = 2}),
                                                           ui::Text(l10n.hapticTuningSubtitle(),
                                                                    {.style = subtitle})}, .crossAxisAlignment = ui::CrossAxisAlignment::start})}),
                           ui::IconButton({.icon = HapticIcon(HapticGlyph::close, {.size = 24, .color = kText}),
                                           .onPressed = [this] { ui::Navigator::maybePop(this->context()); },
                                           .tooltip = l10n.hapticTuningClose()})}})});

    // The sheet paints its own background and rounded corners, which show because the route's
    // background is fully transparent.
    ui::BoxDecoration frame;
    frame.color = kSheet;
    frame.borderRadius = ui::BorderRadius::only(ui::Radius::circular(24), ui::Radius::circular(24));
    ui::BoxDecoration handle;
    // White at 0x40 of 0xFF, about 25% opacity. The radius of 2 is half the handle's height of 4,
    // which makes its ends fully round.
    handle.color = ui::Color(0x40FFFFFF);
    handle.borderRadius = ui::BorderRadius::circular(2);
    // The fixed height gives the Column a bound, which Expanded needs to share out the remaining
    // space. The handle and header keep their own height and stay in place while the groups scroll
    // under them. The clip keeps the scrolled content inside the rounded corners.
    return ui::Container(
        {.decoration = frame,
         .height = height,
         .clipBehavior = ui::Clip::antiAlias,
         .child = ui::Column(
             {.children = {
                  ui::Padding({.padding = ui::EdgeInsets::only(0, 8, 0, 0),
                               .child = ui::Container({.decoration = handle, .width = 40.0, .height = 4.0})}),
                  header,
                  ui::Expanded({.child = ui::SingleChildScrollView(
                                    {.padding = ui::EdgeInsets::symmetric(16, 8),
                                     .child = ui::Column({.children = std::move(groups), .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})}),
              }})});
  }

 private:
  // The change callback of one copy: store it and redraw.
  template <class T>
  std::function<void(T)> changed(T& field) {
    // The field is captured by reference and written long after build has returned, so it must be
    // a member of this state and never a local variable. The inner lambda may capture value by
    // reference because setState runs it before returning. T comes from the field: the int64_t
    // intensity copy yields a callback taking int64_t, which has to fit the section's onChanged.
    return [this, &field](T value) {
      if (mounted()) setState([&] { field = value; });
    };
  }

  HapticExperimentManager& manager_;
  // These are the sheet's copies of the manager's settings. The initial values below only hold
  // until initState replaces them.
  CheckpointIntensity selectedCheckpointIntensity_{};
  CheckpointTapDelay selectedTapDelay_{};
  PrayerHoldPattern selectedPrayerHoldPattern_{};
  bool doubleTapAtEnd_ = false;
  bool delayProgressDialog_ = true;
  HapticSharpness selectedHapticSharpness_{};
  int64_t selectedHapticIntensity_ = 170;
  ProgressHapticMode selectedProgressHapticMode_{};
  DayCompletionCheckpointStyle selectedDayCompletionCheckpointStyle_{};
  PrayerHoldDuration selectedPrayerHoldDuration_{};
  bool checkpointAnimationEnabled_ = false;
  CheckpointAnimationSpeed selectedCheckpointAnimationSpeed_{};
};

}  // namespace

std::unique_ptr<ui::StateBase> HapticExperimentSelector::createState() const {
  return std::make_unique<HapticExperimentSelectorState>();
}

core::Json hapticExperimentSelectorScreenshotContext() {
  return {{"screen", "tracker"}, {"sheet", "haptic_experiment_selector"}};
}

// A supplied wrapper receives the context as JSON and decides how to wrap the sheet. With an empty
// wrapper the sheet goes into a ScreenshotScope built here, so it is labelled on both paths.
ui::WidgetPtr hapticExperimentSelectorSheet(const ScreenshotScopeWrapper& screenshotScope) {
  ui::WidgetPtr sheet = HapticExperimentSelector();
  const core::Json context = hapticExperimentSelectorScreenshotContext();
  if (screenshotScope) return screenshotScope(context, std::move(sheet));
  std::map<std::string, std::string> labels;
  // ScreenshotScope takes text labels, so an entry that is not a string is left out. Both current
  // entries are strings and pass: screen becomes tracker, and sheet becomes
  // haptic_experiment_selector.
  for (const auto& [key, value] : context.items()) {
    if (value.is_string()) labels[key] = value.get<std::string>();
  }
  return ScreenshotScope({.labels = std::move(labels), .child = std::move(sheet)});
}

// The wrapper is taken by value because the coroutine outlives the call expression, and a
// reference to the default argument would dangle. The build context is used only before the wait
// for closing, since its element may be gone by the time the sheet closes.
runtime::Future<void> showHapticExperimentSelector(ui::BuildContext& context, bool vibrateEnabled,
                                                   ScreenshotScopeWrapper screenshotScope) {
  if (vibrateEnabled) platform::Haptics::instance().lightImpact();
  auto closing = ui::showModalBottomSheet(
      context, {.builder = [scope = std::move(screenshotScope)](ui::BuildContext&) {
                  // The scope is passed on without being moved, because the route may call its
                  // builder again and needs the wrapper intact.
                  return hapticExperimentSelectorSheet(scope);
                },
                .backgroundColor = ui::Color(0x00000000),
                .elevation = 0.0,
                .isScrollControlled = true});
  co_await closing;
}

}  // namespace tessarin
