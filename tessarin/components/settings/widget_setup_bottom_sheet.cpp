/*
 * Builds both set-up sheets from one set of parts: step lists with drawings, numbered rows, a
 * confirm area and a scrolling frame. Each state reads its stored flags once in initState and then
 * works from its own copies, so a confirmation shows without waiting for the store. A confirm
 * handler starts the analytics event and the flag writes, updates the local copy through setState,
 * and asks the navigator to close the sheet when nothing is left to confirm. SharedPrefs has to be
 * initialized before either state starts, because reading a flag throws otherwise.
 */
#include "tessarin/components/settings/widget_setup_bottom_sheet.h"

#include <functional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/json.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/premium_features_setup_status.h"
#include "tessarin/components/settings/feature_sheet_kit.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

using namespace feature_sheet;
using Status = PremiumFeaturesSetupStatusNotifier;

namespace {

constexpr ui::Color kSheet = ZandrelColor::sheetNavy;

// Callers pass the unscaled design size, which goes through s() here. The height is a line-height
// factor and is not scaled; it stays unset unless given, as with the 1.35 of the step text.
ui::TextStyle widgetPoppins(double size, ui::FontWeight weight, ui::Color color,
                      std::optional<double> height = std::nullopt) {
  return ui::TextStyle{
      .color = color, .fontSize = s(size), .fontWeight = weight, .height = height, .fontFamily = "Poppins"};
}

// A key that was never stored reads as false, so the sheet starts unconfirmed. Opening a sheet
// before the preferences are ready ends in a StateError rather than in a wrong "not done".
bool storedFlag(const char* key) {
  if (!platform::SharedPrefs::isInitialized()) throw core::StateError("SharedPrefs not initialized");
  return platform::SharedPrefs::instance().getBool(key).value_or(false);
}

// --- illustrations: drawings only, centred and scaled down to fit their panel ---

ui::WidgetPtr appSquare() {
  return ui::Container({.decoration = ui::BoxDecoration{.color = ui::Color(0x1AFFFFFF),
                                                        .borderRadius = ui::BorderRadius::circular(s(5))},
                        .width = s(18),
                        .height = s(18)});
}

// Has to sit directly in a Stack, where Positioned gets its meaning. The callers push it last so
// that the hand is painted over the drawing.
ui::WidgetPtr handCorner() {
  return ui::Positioned({.right = 0, .bottom = 0, .child = glyph(FeatureGlyph::hand, 26, ui::Colors::white)});
}

// Draws three rows of three squares. Before scaling, a side measures 3 x 18 plus 2 x 6, so 66
// units, which fits the 86-unit box that stepRow provides.
ui::WidgetPtr appGrid(bool showHand, bool showPlusBadge) {
  ui::WidgetList rows;
  for (int r = 0; r < 3; ++r) {
    rows.push_back(ui::Row({.children = {appSquare(), hgap(6), appSquare(), hgap(6), appSquare()},
                            .mainAxisSize = ui::MainAxisSize::min}));
    // The gap goes between rows only; one after the last row would push the centred grid off the
    // middle.
    if (r < 2) rows.push_back(gap(6));
  }
  ui::WidgetList layers{ui::Center(
      {.child = ui::Column({.children = std::move(rows), .mainAxisSize = ui::MainAxisSize::min})})};
  if (showPlusBadge) {
    layers.push_back(ui::Positioned(
        {.left = 0,
         .top = 0,
         .child =
             ui::Container({.padding = ui::EdgeInsets::all(s(2)),
                            .decoration = ui::BoxDecoration{.color = ui::Colors::white.withOpacity(0.9),
                                                            .borderRadius = ui::BorderRadius::circular(s(5))},
                            .child = glyph(FeatureGlyph::plus, 13, ZandrelColor::navy)})}));
  }
  if (showHand) layers.push_back(handCorner());
  // The expand fit makes the Center layer fill the whole box, so the grid is centred in it, and
  // the hand and the badge are placed from the box's own edges.
  return ui::Stack({.children = std::move(layers), .fit = ui::StackFit::expand});
}

// Scaled down rather than cut where the label is long (German, French).
ui::WidgetPtr pill(FeatureGlyph icon, const std::string& label) {
  // FittedBox lays the pill out at its natural one-line width and then shrinks icon, text and
  // background together. A pill 120 units wide in an 86-unit box is drawn at about 0.72 of its
  // size; a narrower one keeps its size.
  return ui::Center(
      {.child = ui::FittedBox({.fit = ui::BoxFit::scaleDown, .child = ui::Container(
           {.padding = ui::EdgeInsets::symmetric(s(10), s(6)),
            .decoration = ui::BoxDecoration{.color = ui::Colors::white.withOpacity(0.14),
                                            .borderRadius = ui::BorderRadius::circular(s(16))},
            .child = ui::Row(
                {.children = {glyph(icon, 14, ui::Colors::white), hgap(5),
                              ui::Text(label, {.style = widgetPoppins(11, ui::FontWeight::w500, ui::Colors::white),
                                               .maxLines = 1})},
                 .mainAxisSize = ui::MainAxisSize::min})})})});
}

// One drawing serves two steps: the hand marks the press on the screen, the outline marks the slot
// to tap. The time is a fixed part of the picture and is not translated.
ui::WidgetPtr lockScreen(bool showHand, bool highlightSlot) {
  ui::WidgetList layers{ui::Center(
      {.child = ui::Column(
           {.children = {ui::Text("9:41",
                                  {.style = widgetPoppins(26, ui::FontWeight::w300, ui::Colors::white.withOpacity(0.8))}),
                         gap(6),
                         ui::Container(
                             {.decoration =
                                  ui::BoxDecoration{.color = ui::Colors::white.withOpacity(0.1),
                                                    .border = highlightSlot ? std::optional(ui::Border::all(
                                                                                  ui::Colors::white.withOpacity(0.7), 1))
                                                                            : std::nullopt,
                                                    .borderRadius = ui::BorderRadius::circular(s(5))},
                              .width = s(64),
                              .height = s(18)})},
            .mainAxisSize = ui::MainAxisSize::min})})};
  if (showHand) layers.push_back(handCorner());
  return ui::Stack({.children = std::move(layers), .fit = ui::StackFit::expand});
}

// The logo box is 44 units with 8 of padding on each side, which leaves 28 for the image. The
// badge below it does hold translated text, but stepRow hides the whole picture from screen
// readers, so the step's own text has to carry the instruction.
ui::WidgetPtr appIcon(const AppLocalizations& l) {
  return ui::Center(
      {.child = ui::Column(
           {.children =
                {ui::Container(
                     {.padding = ui::EdgeInsets::all(s(8)),
                      .decoration = ui::BoxDecoration{.color = ui::Colors::white.withOpacity(0.1),
                                                      .borderRadius = ui::BorderRadius::circular(s(10))},
                      .width = s(44),
                      .height = s(44),
                      .child = ui::Image::asset("assets/crescent_logo.png", {.excludeFromSemantics = true})}),
                 gap(8),
                 ui::Container(
                     {.padding = ui::EdgeInsets::symmetric(s(8), s(3)),
                      .decoration = ui::BoxDecoration{.color = ZandrelColor::peach,
                                                      .borderRadius = ui::BorderRadius::circular(s(12))},
                      .child = ui::Text(l.widgetSearchResultLabel(),
                                        {.style = widgetPoppins(10, ui::FontWeight::w600, ZandrelColor::navy)})})},
            .mainAxisSize = ui::MainAxisSize::min})});
}

// The illustration is a function, so the picture is made only when stepRow calls it. Some of these
// functions hold a reference to the localizations, so a Step must not be kept beyond the build
// that created it.
struct Step {
  std::string text;
  std::function<ui::WidgetPtr()> illustration;
};

// The order of the list is the order of the numbers on screen. The pill's label is copied into its
// function, while the last entry refers to l itself, which holds because build uses up the list
// before it returns.
std::vector<Step> homeSteps(const AppLocalizations& l) {
  return {{l.widgetHomeHold(), [] { return appGrid(true, false); }},
          {l.widgetHomePlus(), [] { return appGrid(false, true); }},
          {l.widgetAddStep(), [label = l.widgetAddLabel()] { return pill(FeatureGlyph::addBox, label); }},
          {l.widgetSearchStep(), [&l] { return appIcon(l); }}};
}

// Only the last text differs between the sheets, so the caller supplies it: the two-tab sheet
// passes the general search step, the streak sheet its own search text. A change to the first
// three steps shows in both.
std::vector<Step> lockSteps(const AppLocalizations& l, std::string lastStep) {
  return {{l.widgetLockHold(), [] { return lockScreen(true, false); }},
          {l.widgetCustomizeStep(),
           [label = l.widgetCustomizeLabel()] { return pill(FeatureGlyph::tune, label); }},
          {l.widgetSlotStep(), [] { return lockScreen(false, true); }},
          {std::move(lastStep), [&l] { return appIcon(l); }}};
}

// The index counts from 0 and is shown from 1, so index 0 reads "1.". Merging the semantics makes
// number and text one item for a screen reader.
ui::WidgetPtr stepRow(int index, const Step& step) {
  // The text column takes the width that the fixed panel leaves. Inside the panel, 110 units less
  // 12 of padding on both sides gives 86, the size of the drawing's box; change these three
  // numbers together, or the drawing is shrunk or no longer fills the space.
  return ui::MergeSemantics(ui::Row(
      {.children =
           {ui::Expanded(
                {.child = ui::Column(
                     {.children =
                          {ui::Text(std::to_string(index + 1) + ".",
                                    {.style = widgetPoppins(18, ui::FontWeight::w600, ui::Colors::white.withOpacity(0.54))}),
                           gap(4),
                           ui::Text(step.text, {.style = widgetPoppins(15, ui::FontWeight::w500, ui::Colors::white, 1.35)})},
                      .mainAxisSize = ui::MainAxisSize::min,
                      .crossAxisAlignment = ui::CrossAxisAlignment::start})}),
            hgap(16),
            ui::ExcludeSemantics(
                {.child = ui::Container(
                     {.padding = ui::EdgeInsets::all(s(12)),
                      .decoration = ui::BoxDecoration{.color = ZandrelColor::navy,
                                                      .borderRadius = ui::BorderRadius::circular(s(14))},
                      .width = s(110),
                      .height = s(110),
                      .child = ui::FittedBox(
                          {.fit = ui::BoxFit::scaleDown,
                           .child = ui::SizedBox(
                               {.width = s(86), .height = s(86), .child = step.illustration()})})})})},
       .crossAxisAlignment = ui::CrossAxisAlignment::center}));
}

ui::WidgetPtr confirmArea(bool confirmed, const std::string& confirmText, const std::string& readyText,
                          std::function<void()> onConfirm) {
  // Once confirmed, the area is a plain row without a tap handler and onConfirm is dropped, so the
  // rebuilt sheet offers nothing to press a second time.
  if (confirmed) {
    return ui::MergeSemantics(ui::Row(
        {.children = {glyph(FeatureGlyph::check, 20, ui::Colors::white), hgap(8),
                      ui::Flexible({.child = ui::Text(
                                        readyText, {.style = widgetPoppins(15, ui::FontWeight::w600, ui::Colors::white)})})},
         .mainAxisAlignment = ui::MainAxisAlignment::center}));
  }
  // The 52 units are a minimum height with no upper limit, so a long translated label can wrap and
  // make the button taller.
  return tappable(
      confirmText, std::move(onConfirm),
      ui::Container(
          {.padding = ui::EdgeInsets::symmetric(s(12), s(8)),
           .decoration =
               ui::BoxDecoration{.color = ZandrelColor::coral, .borderRadius = ui::BorderRadius::circular(s(14))},
           .constraints = ui::BoxConstraints(0, ui::kInfinity, s(52), ui::kInfinity),
           .child = ui::Center({.child = ui::Text(confirmText, {.style = widgetPoppins(15, ui::FontWeight::w600,
                                                                                 ZandrelColor::navy),
                                                                .textAlign = ui::TextAlign::center})})}));
}

// The confirm area is the last item of the scrolled column, not a bar fixed below it, so on a
// short screen the user scrolls past the steps to reach it.
ui::WidgetPtr frame(ui::BuildContext& context, const std::string& title, const std::string& body,
                    ui::WidgetList middle, ui::WidgetPtr confirm) {
  // Flexible lets a long title wrap beside the icon instead of pushing it out of the row.
  ui::WidgetList column{
      gap(24),
      ui::Row({.children = {ui::Flexible(
                                {.child = ui::Semantics(
                                     {.header = true,
                                      .child = ui::Text(
                                          title, {.style = widgetPoppins(24, ui::FontWeight::w500, ui::Colors::white)})})}),
                            hgap(8),
                            ImageAssetWidget({.assetName = "banners/widgets_icon.png",
                                              .height = s(22),
                                              .width = s(22),
                                              .color = ui::Colors::white})},
               .crossAxisAlignment = ui::CrossAxisAlignment::center}),
      gap(8), ui::Text(body, {.style = widgetPoppins(12, ui::FontWeight::w500, ui::Colors::white.withOpacity(0.36))})};
  for (auto& w : middle) column.push_back(std::move(w));
  column.push_back(gap(28));
  column.push_back(std::move(confirm));
  return panel(context, 0.95, kSheet,
               ui::SingleChildScrollView(
                   {.padding = ui::EdgeInsets::fromLTRB(s(30), 0, s(30), s(24)),
                    .child = ui::Column({.children = std::move(column),
                                         .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}));
}

// Lets a tap handler go on at once while the work finishes by itself; the text names the work for
// unawaited.
void spawnWidgetSetup(runtime::Future<void> f, const char* what) { runtime::unawaited(std::move(f), what); }

}  // namespace

// --- the two-tab sheet ---

std::unique_ptr<ui::StateBase> WidgetSetupBottomSheet::createState() const {
  return std::make_unique<WidgetSetupBottomSheetState>();
}

void WidgetSetupBottomSheetState::initState() {
  // Any value but 1 becomes 0, so an initialTab of 5 opens Home Screen. The rest of the class
  // relies on the tab being 0 or 1.
  selectedTab_ = widget().initialTab == 1 ? 1 : 0;
  homeConfirmed_ = storedFlag(Status::kHomeScreenWidgetSetup);
  lockConfirmed_ = storedFlag(Status::kLockScreenWidgetSetup);
}

// Called by the toggle with the index of the chosen option. It changes the view only and leaves
// both confirmations as they are.
void WidgetSetupBottomSheetState::selectTab(int tab) {
  setState([&] { selectedTab_ = tab == 1 ? 1 : 0; });
}

void WidgetSetupBottomSheetState::confirmCurrentTab() {
  ui::HapticFeedback::lightImpact();
  // Read before setState can move selectedTab_, so that the event, the stored flag and the local
  // copy all belong to the tab on which the button was pressed.
  bool home = selectedTab_ == 0;
  spawnWidgetSetup(AnalyticsService::instance().trackWithMap(AnalyticsEvent::widgetSetupMarkedComplete,
                                                  {{"widget_type", home ? "home_screen" : "lock_screen"}}),
        "widget_setup_marked_complete");
  spawnWidgetSetup(Status::instance().setComplete(home ? Status::kHomeScreenWidgetSetup : Status::kLockScreenWidgetSetup,
                                       true),
        "widget set-up flag");
  // The other tab decides what follows. With neither confirmed, pressing on tab 0 sets
  // homeConfirmed_ and moves to tab 1; pressing there finds homeConfirmed_ true, keeps the tab and
  // closes the sheet. If Lock Screen was already stored as done, the first press on Home Screen
  // closes it.
  bool otherConfirmed = home ? lockConfirmed_ : homeConfirmed_;
  setState([&] {
    (home ? homeConfirmed_ : lockConfirmed_) = true;
    if (!otherConfirmed) selectedTab_ = home ? 1 : 0;
  });
  if (otherConfirmed) {
    // Without a navigator above it, the sheet stays open and shows the ready text.
    if (auto* nav = ui::Navigator::maybeOf(context())) nav->maybePop();
  }
}

ui::WidgetPtr WidgetSetupBottomSheetState::build(ui::BuildContext& context) {
  const auto& l = *AppLocalizations::of(context);
  // Steps, flag and button texts are all picked by this one value, so they change together when
  // the tab does.
  bool home = selectedTab_ == 0;
  ui::WidgetList middle{gap(24), ZandrelPillToggle({.options = {l.widgetHomeTab(), l.widgetLockTab()},
                                                    .selectedIndex = selectedTab_,
                                                    .onChanged = [this](int i) { selectTab(i); },
                                                    .expand = true})};
  auto steps = home ? homeSteps(l) : lockSteps(l, l.widgetSearchStep());
  for (size_t i = 0; i < steps.size(); ++i) {
    middle.push_back(gap(24));
    middle.push_back(stepRow(int(i), steps[i]));
  }
  bool confirmed = home ? homeConfirmed_ : lockConfirmed_;
  return ScreenshotScope(
      {.labels = {{"sheet", "widget_setup"}},
       .child = frame(
           context, l.widgetAddTitle(), l.widgetSetupBody(), std::move(middle),
           confirmArea(confirmed, home ? l.widgetHomeConfirm() : l.widgetLockConfirm(),
                       home ? l.widgetHomeReady() : l.widgetLockReady(), [this] { confirmCurrentTab(); }))});
}

// --- the streak sheet ---

std::unique_ptr<ui::StateBase> StreakWidgetSetupBottomSheet::createState() const {
  return std::make_unique<StreakWidgetSetupBottomSheetState>();
}

// Reads the streak flag alone: a Lock Screen widget confirmed in the two-tab sheet does not count
// as a streak widget here.
void StreakWidgetSetupBottomSheetState::initState() { confirmed_ = storedFlag(Status::kStreakWidgetSetup); }

void StreakWidgetSetupBottomSheetState::confirm() {
  ui::HapticFeedback::lightImpact();
  // Sends the same event and widget type as the Lock Screen tab; the extra source entry is what
  // tells the two apart.
  spawnWidgetSetup(AnalyticsService::instance().trackWithMap(
            AnalyticsEvent::widgetSetupMarkedComplete,
            {{"widget_type", "lock_screen"}, {"source", "streak_widget_sheet"}}),
        "widget_setup_marked_complete");
  spawnWidgetSetup(Status::instance().setComplete(Status::kStreakWidgetSetup, true), "streak widget flag");
  // This sheet walks through the Lock Screen steps, so its confirmation also sets the flag that
  // the two-tab sheet reads for its Lock Screen tab.
  spawnWidgetSetup(Status::instance().setComplete(Status::kLockScreenWidgetSetup, true), "lock screen widget flag");
  // Set before the pop, so the sheet already shows its ready text while it closes.
  setState([&] { confirmed_ = true; });
  if (auto* nav = ui::Navigator::maybeOf(context())) nav->maybePop();
}

ui::WidgetPtr StreakWidgetSetupBottomSheetState::build(ui::BuildContext& context) {
  const auto& l = *AppLocalizations::of(context);
  ui::WidgetList middle;
  auto steps = lockSteps(l, l.widgetStreakSearch());
  for (size_t i = 0; i < steps.size(); ++i) {
    middle.push_back(gap(24));
    middle.push_back(stepRow(int(i), steps[i]));
  }
  return frame(
      context, l.premiumTourStreaksAction(), l.widgetStreakBody(), std::move(middle),
      confirmArea(confirmed_, l.widgetStreakConfirm(), l.widgetStreakReady(), [this] { confirm(); }));
}

// The default argument selects tab 0, whatever was confirmed before. The future completes when
// showSheet's does.
runtime::Future<void> showWidgetSetupBottomSheet(ui::BuildContext& context) {
  co_await showSheet(
      context, [] { return ui::WidgetPtr(WidgetSetupBottomSheet()); }, "widget_setup");
}

runtime::Future<void> showStreakWidgetSetupBottomSheet(ui::BuildContext& context) {
  co_await showSheet(
      context, [] { return ui::WidgetPtr(StreakWidgetSetupBottomSheet()); }, "streak_widget_setup");
}

}  // namespace tessarin
