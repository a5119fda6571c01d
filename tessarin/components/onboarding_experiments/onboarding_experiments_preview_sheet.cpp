/*
 * Shows a modal sheet with one row per catalogue experiment and lets a tap pin, switch or unpin an
 * arm. The sheet's state keeps no copy of the pins: build reads them from
 * OnboardingExperimentsPreview and hands them down through ExperimentRow to ArmChip. A tap travels
 * back up through the onTap and onPin callbacks to a coroutine that writes the pin, waits for the
 * write and then calls setState, so the next build reads the pins again. The three buttons take
 * the same path with one call for the whole catalogue.
 */
#include "tessarin/components/onboarding_experiments/onboarding_experiments_preview_sheet.h"

#include <vector>

#include "runtime/future_utils.h"
#include "tessarin/services/onboarding/onboarding_experiments_preview.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/controls/controls.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

constexpr ui::Color kWhite{0xFFFFFFFF};
// The first byte is the alpha: 0xB3 is 179 of 255, so this is white at about 70 %, and kChip's
// 0x1F is white at about 12 %.
constexpr ui::Color kMuted{0xB3FFFFFF};
constexpr ui::Color kWarning{0xFFFFC46B};
constexpr ui::Color kChip{0x1FFFFFFF};
constexpr ui::Color kChipEffective{0xFF1F4C80};

ui::TextStyle textStyle(ui::Color color, double size, ui::FontWeight weight = ui::FontWeight::w400) {
  return ui::TextStyle{.color = color, .fontSize = size, .fontWeight = weight};
}

ui::WidgetPtr divider() { return ui::Container({.color = ui::Color(0x33FFFFFF), .height = 1.0}); }

class SheetState : public ui::State<OnboardingExperimentsPreviewSheet> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& catalog = onboardingExperimentPreviewCatalog();
    ui::WidgetList rows;
    // The row stores a pointer to the catalogue's entry, not a copy, so the entries must outlive
    // the rows. The key is copied because the callback runs long after this loop has ended.
    for (const auto& entry : catalog) {
      const std::string key = entry.experimentKey;
      rows.push_back(ExperimentRow({.entry = &entry,
                                    .pinnedArm = OnboardingExperimentsPreview::armFor(key, true),
                                    .onPin = [this, key](const std::string& arm) { runtime::unawaited(pin(key, arm), "pinning an arm"); }}));
    }
    auto* media = ui::MediaQuery::maybeOf(context);
    // Without a MediaQuery the height falls back to 852, which gives 852 * 0.85 = 724.2. An 800
    // high screen gives 680.
    double maxHeight = (media ? media->size.height : 852.0) * OnboardingExperimentsPreviewSheet::kMaxHeightFraction;

    ui::WidgetPtr header = ui::Row(
        {.children = {ui::Expanded({.child = ui::Semantics({.header = true,
                                                            .child = ui::Text(OnboardingExperimentsPreviewSheet::kTitle,
                                                                              {.style = textStyle(kWhite, 18, ui::FontWeight::w700)})})}),
                      ui::IconButton({.icon = SVGImage({.assetName = "close_icon.svg", .color = kWhite, .height = 22.0, .width = 22.0}),
                                      .onPressed = [this] { ui::Navigator::pop(this->context()); },
                                      .tooltip = std::string("Close"),
                                      .key = ui::Key("onboarding-experiments-close")})}});
    // The buttons pass an arm name or, for "Reset", nullopt, which means no pin.
    ui::WidgetPtr buttons = ui::Padding(
        {.padding = ui::EdgeInsets::symmetric(0, 8),
         .child = ui::Row({.children = {ui::Expanded({.child = button("All control", [this] { all("control"); })}),
                                        ui::SizedBox({.width = 8.0}),
                                        ui::Expanded({.child = button("All test", [this] { all("test"); })}),
                                        ui::SizedBox({.width = 8.0}),
                                        ui::Expanded({.child = button("Reset", [this] { all(std::nullopt); })})}})});
    // Only the rows sit in the Flexible scroll view, so a long catalogue scrolls while the header
    // and the buttons stay in place. With the minimum main axis size a short catalogue gives a
    // sheet lower than maxHeight.
    ui::WidgetPtr body = ui::Column(
        {.children = {header,
                      ui::Text(OnboardingExperimentsPreviewSheet::kNote, {.style = textStyle(kMuted, 12)}),
                      ui::SizedBox({.height = 8.0}),
                      ui::Flexible({.child = ui::SingleChildScrollView(
                                        {.child = ui::Column({.children = std::move(rows),
                                                              .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})}),
                      divider(), buttons, divider()},
         .mainAxisSize = ui::MainAxisSize::min,
         .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
    // A testers' tool in English: laid out left to right whatever the app's language.
    return ScreenshotScope(
        {.labels = {{"sheet", "onboarding_experiments_preview"}},
         .child = ui::Directionality({.textDirection = ui::TextDirection::ltr, .child = ui::SafeArea(
             {.child = ui::ConstrainedBox(
                  {.constraints = ui::BoxConstraints{0, ui::kInfinity, 0, maxHeight},
                   .child = ui::Container(
                       {.padding = ui::EdgeInsets::fromLTRB(16, 8, 16, 8),
                        .decoration = ui::BoxDecoration{.color = ZandrelColor::sheetNavy,
                                                        .borderRadius = ui::BorderRadius::circular(16)},
                        .margin = ui::EdgeInsets::all(8),
                        .child = body})})})})});
  }

 private:
  ui::WidgetPtr button(const std::string& label, std::function<void()> onPressed) {
    return ui::TextButton({.onPressed = std::move(onPressed),
                           .child = ui::Text(label, {.style = textStyle(ZandrelColor::coral, 14, ui::FontWeight::w600),
                                                     .textAlign = ui::TextAlign::center})});
  }

  // Toggles one pin. The strings are taken by value so that they live in the coroutine's own
  // frame: the row and chip that passed them may be replaced during the wait.
  runtime::Future<void> pin(std::string experiment, std::string arm) {
    // Taken before the wait, as afterwards this state may be gone and asking it for anything would
    // be too late.
    auto alive = lifetime();
    std::optional<std::string> pinned = OnboardingExperimentsPreview::armFor(experiment, true);
    std::optional<std::string> next;
    // An empty optional differs from every string, so an unpinned experiment takes the tapped arm.
    // With "control" pinned, a tap on "test" stores "test", while a tap on "control" leaves next
    // empty and removes the pin.
    if (pinned != arm) next = arm;
    auto setting = OnboardingExperimentsPreview::setArm(experiment, next);
    co_await setting;
    ui::HapticFeedback::selectionClick();
    // The order matters: mounted() reads this object, so the lifetime check has to come first. The
    // pin is already stored by then, and a sheet closed meanwhile only misses the redraw.
    if (!alive.expired() && mounted()) setState();
  }

  // Starts pinAll without waiting, since a button callback returns void.
  void all(std::optional<std::string> arm) { runtime::unawaited(pinAll(std::move(arm)), "pinning every arm"); }

  // Pins the given arm on the whole catalogue, or clears the pins when arm is empty. The arm is
  // not checked against an entry's own arms, so a row can end up pinned to a name that none of its
  // chips carries.
  runtime::Future<void> pinAll(std::optional<std::string> arm) {
    auto alive = lifetime();
    std::vector<std::string> keys;
    for (const auto& entry : onboardingExperimentPreviewCatalog()) keys.push_back(entry.experimentKey);
    auto setting = OnboardingExperimentsPreview::setArmForAll(std::move(keys), std::move(arm));
    co_await setting;
    ui::HapticFeedback::mediumImpact();
    if (!alive.expired() && mounted()) setState();
  }
};

}  // namespace

// Finishes when the sheet's route closes. The context is used here only to open the sheet, not
// after the wait. The route's background is transparent so that the rounded, inset container drawn
// by the sheet is what shows.
runtime::Future<void> showOnboardingExperimentsPreviewSheet(ui::BuildContext& context) {
  auto showing = ui::showModalBottomSheet(
      context, {.builder = [](ui::BuildContext&) -> ui::WidgetPtr { return OnboardingExperimentsPreviewSheet(); },
                .backgroundColor = ui::Color(0x00000000),
                .elevation = 0.0,
                .isScrollControlled = true,
                .useSafeArea = true,
                .routeSettings = {.name = "onboarding_experiments_preview"}});
  co_await showing;
}

std::unique_ptr<ui::StateBase> OnboardingExperimentsPreviewSheet::createState() const {
  return std::make_unique<SheetState>();
}

// The entry must not be null, because its key is read here to build the widget's key. The base
// class is initialised before the members, so that read happens before a is moved from.
ExperimentRow::ExperimentRow(Args a) : StatelessWidget(ui::Key("experiment:" + a.entry->experimentKey)), args(std::move(a)) {}

ui::WidgetPtr ExperimentRow::build(ui::BuildContext&) const {
  const auto& entry = *args.entry;
  // A pin wins over the default. With no pin and "test" as the default, the "test" chip is
  // highlighted; with "control" pinned, "control" is.
  const std::string effective = args.pinnedArm.value_or(entry.defaultArm);
  ui::WidgetList title = {ui::Flexible({.child = ui::Text(entry.label, {.style = textStyle(kWhite, 14, ui::FontWeight::w600)})})};
  // The "default" tag depends on the absence of a pin, not on the arm: pinning the very arm that
  // is the default still removes it.
  if (!args.pinnedArm) {
    title.push_back(ui::SizedBox({.width = 6.0}));
    title.push_back(ui::Container({.padding = ui::EdgeInsets::symmetric(6, 2),
                                   .decoration = ui::BoxDecoration{.color = kChip, .borderRadius = ui::BorderRadius::circular(6)},
                                   .child = ui::Text("default", {.style = textStyle(kMuted, 11)})}));
  }
  // An entry without a predicate counts as eligible, and the short circuit keeps an empty
  // predicate from being called. An ineligible row still gets working chips; just its subtitle
  // changes.
  const bool eligible = !entry.isEligible || entry.isEligible();
  ui::WidgetPtr subtitle = eligible ? ui::Text(entry.experimentKey, {.style = textStyle(kMuted, 12)})
                                    : ui::Text(entry.experimentKey + " \u00B7 not eligible: " + entry.audience,
                                               {.style = textStyle(kWarning, 12)});
  ui::WidgetList chips;
  for (const auto& arm : entry.arms) {
    // Copied into the tap callback together with the arm, because a tap comes after this build has
    // returned and the row's arguments may have been replaced. The callback may be empty, hence
    // the test before the call.
    auto onPin = args.onPin;
    chips.push_back(ArmChip({.arm = arm,
                             .effective = arm == effective,
                             .pinned = args.pinnedArm == arm,
                             .onTap = [onPin, arm] {
                               if (onPin) onPin(arm);
                             },
                             .key = ui::Key("arm:" + entry.experimentKey + ":" + arm)}));
  }
  return ui::Padding(
      {.padding = ui::EdgeInsets::symmetric(0, 8),
       .child = ui::Column({.children = {ui::Row({.children = std::move(title)}), ui::SizedBox({.height = 2.0}), subtitle,
                                         ui::SizedBox({.height = 6.0}),
                                         ui::Wrap({.children = std::move(chips), .spacing = 8, .runSpacing = 6})},
                            .crossAxisAlignment = ui::CrossAxisAlignment::start})});
}

// Fill and font weight show the effective arm, the coral border the pinned one, so a pinned chip
// normally has both. The semantics label replaces the child's text, which keeps a screen reader
// from reading the arm twice, and "selected" follows the effective arm.
ui::WidgetPtr ArmChip::build(ui::BuildContext&) const {
  std::optional<ui::Border> border;
  if (args.pinned) border = ui::Border::all(ZandrelColor::coral, 2);
  return ui::Semantics(
      {.label = args.arm,
       .button = true,
       .selected = args.effective,
       .excludeSemantics = true,
       .child = ui::GestureDetector(
           {.onTap = args.onTap,
            .child = ui::Container({.padding = ui::EdgeInsets::symmetric(12, 6),
                                    .decoration = ui::BoxDecoration{.color = args.effective ? kChipEffective : kChip,
                                                                    .border = border,
                                                                    .borderRadius = ui::BorderRadius::circular(14)},
                                    .child = ui::Text(args.arm, {.style = textStyle(kWhite, 13, args.effective
                                                                                                    ? ui::FontWeight::w600
                                                                                                    : ui::FontWeight::w400)})})})});
}

}  // namespace tessarin
