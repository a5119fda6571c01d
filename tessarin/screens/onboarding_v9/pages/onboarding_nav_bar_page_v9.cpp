/*
 * Builds the page from one value, the tab choice held by the state: the phone picture and the rows
 * are both drawn from it, and a tap on a row goes to toggle, which may replace it. The choice is
 * read from preferences at the first build and lives in memory from then on, with writes sent out
 * unawaited. A tap asks the choice for a changed copy; a different copy redraws the page and is
 * saved, while an equal one means the change was refused. The entrance of phone and card waits
 * until the page is settled, unless motion is reduced.
 */
#include "tessarin/screens/onboarding_v9/pages/onboarding_nav_bar_page_v9.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_button_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_footer_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_marks_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_nav_bar_phone_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_text_entrances_v9.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_tracker_parts_v9.h"
#include "tessarin/utils/dimensions.h"
#include "ui/animation/curves.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"

namespace tessarin {

using onboarding_v9::demoHaptic;

namespace {

double navBarSize(double v) { return onboardingV9Size(v); }
core::Duration navBarMs(int v) { return core::Duration::milliseconds(v); }

// What one row needs to draw itself and answer a tap. build fills selected and canAdd from the
// same choice, so the tick and the dimming of a row can't disagree.
struct OptionRow {
  OnboardingTabV9 tab;
  std::string name;
  bool selected, canAdd, divider;
  core::Duration duration;
  std::function<void()> onTap;
};

// The 22 check circle: coral with a navy mark when selected, a faint ring otherwise.
ui::WidgetPtr checkCircle(bool selected, core::Duration duration) {
  const double d = navBarSize(22);
  // Begin and end are the same value, so the first build shows the circle in its final state
  // instead of filling it in; a later change of selected supplies a new end to move towards.
  return ui::TweenAnimationBuilder<double>(
      {.tween = ui::Tween<double>(selected ? 1.0 : 0.0, selected ? 1.0 : 0.0),
       .duration = duration,
       .curve = ui::Curves::easeOutCubic,
       .builder = [d, selected, duration](ui::BuildContext&, const double& t, const ui::WidgetPtr&) -> ui::WidgetPtr {
         // One t drives both colours: at 0 the ring is white at 0.3 and the fill is clear, at 0.5
         // the fill is half opaque, and at 1 ring and fill are both full coral.
         const auto border = ui::Color::lerp(ui::Colors::white.withOpacity(0.3), OnboardingV9Colors::coral, t);
         return ui::Container(
             {.decoration = ui::BoxDecoration{.color = OnboardingV9Colors::coral.withOpacity(t),
                                              .border = ui::Border::all(border, 1.5),
                                              .shape = ui::BoxShape::circle},
              .width = d,
              .height = d,
              .child = ui::Center({.child = ui::AnimatedOpacity({.opacity = selected ? 1.0 : 0.0,
                                                                  .duration = duration,
                                                                  .child = OnboardingBoldTickV9(0.72 * d * 0.7, OnboardingV9Colors::midnightNavy)})})});
       }});
}

ui::WidgetPtr optionRow(const OptionRow& r) {
  // A selected row stays enabled even when nothing more can be added, because it can still be
  // removed; an unselected tab that can't be added is the one case that dims.
  const bool enabled = r.selected || r.canAdd;
  // The scaled height is held between 48 and 84: if navBarSize(56) came to 44.8 the row would
  // still be 48 high, and 89.6 would be cut to 84.
  const double minHeight = std::clamp(navBarSize(56), 48.0, 84.0);
  ui::WidgetPtr content = ui::Row(
      {.children = {onboardingTabIconV9(r.tab, ui::Colors::white.withOpacity(0.95)), ui::SizedBox({.width = navBarSize(12)}),
                    ui::Expanded({.child = ui::Text(r.name, {.style = ui::TextStyle{.color = ui::Colors::white.withOpacity(0.95),
                                                                                   .fontSize = Dimensions::fontSize14(),
                                                                                   .fontWeight = ui::FontWeight::w500,
                                                                                   .fontFamily = kOnboardingV9Font}})}),
                    checkCircle(r.selected, r.duration)}});
  // minHeight is a floor, not a fixed height, so a name that wraps makes its row taller instead of
  // being clipped.
  ui::WidgetPtr row = ui::Container(
      {.padding = ui::EdgeInsetsDirectional::fromSTEB(16, 0, 16, 0),
       .decoration = r.divider ? std::optional(ui::BoxDecoration{.border = ui::Border{.top = ui::BorderSide{ui::Colors::white.withOpacity(0.08), 0.5,
                                                                                                        ui::BorderStyle::solid}}})
                               : std::nullopt,
       .constraints = ui::BoxConstraints(0, ui::kInfinity, minHeight, ui::kInfinity),
       .child = ui::Align({.alignment = ui::Alignment::center(), .child = content})});
  // Only the look changes here: the dimmed row keeps its onTap, so a tap on a tab that can't be
  // added still reaches toggle and gets the light haptic.
  row = ui::AnimatedOpacity({.opacity = enabled ? 1.0 : 0.4,
                             .duration = r.duration,
                             .child = row,
                             .key = ui::Key("onboarding-v9-nav-row-" + std::string(storedName(r.tab)))});
  // This outer node speaks for the whole row with its name, state and tap. The text and the
  // gesture inside are kept out of semantics so that a screen reader doesn't meet the row twice.
  return ui::Semantics({.label = r.name,
                        .button = true,
                        .selected = r.selected,
                        .enabled = enabled,
                        .onTap = r.onTap,
                        .excludeSemantics = true,
                        .child = ui::GestureDetector(
                            {.onTap = r.onTap, .behavior = ui::HitTestBehavior::opaque, .excludeFromSemantics = true, .child = row})});
}

class NavBarPageState final : public ui::State<OnboardingNavBarPageV9> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const bool reduced = ui::MediaQuery::maybeOf(context) && ui::MediaQuery::disableAnimationsOf(context);
    const auto& c = choice();
    // With reduced motion the content is in place from the first build, without waiting for
    // isSettled.
    const bool shown = widget().isSettled || reduced;
    auto d = [reduced](int v) { return reduced ? core::Duration::zero() : navBarMs(v); };

    ui::WidgetList rows;
    bool first = true;
    for (OnboardingTabV9 tab : allOnboardingTabsV9()) {
      // Fixed tabs get no row, so the divider can't go by the loop index: first is cleared by the
      // first row really made, however many fixed tabs came before it.
      if (isFixed(tab)) continue;
      rows.push_back(ui::KeyedSubtree(
                                      optionRow(OptionRow{.tab = tab,
                                                 .name = onboardingTabNameV9(tab, l10n),
                                                 .selected = c.contains(tab),
                                                 .canAdd = c.canAdd(tab),
                                                 .divider = !first,
                                                 .duration = d(220),
                                                 .onTap = [this, tab] { toggle(tab); }}),
                                      ui::Key(std::string(storedName(tab)))));
      first = false;
    }
    ui::WidgetPtr card = ui::ClipRRect(
        {.borderRadius = ui::BorderRadius::circular(navBarSize(16)),
         .child = ui::ColoredBox({.color = OnboardingV9Colors::midnightNavy,
                                  .child = ui::Column({.children = std::move(rows),
                                                       .mainAxisSize = ui::MainAxisSize::min,
                                                       .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})});
    card = ui::AnimatedSlide({.offset = ui::Offset(0, shown ? 0 : 0.03),
                              .duration = d(560),
                              .curve = ui::Curves::easeOutCubic,
                              .child = ui::AnimatedOpacity({.opacity = shown ? 1.0 : 0.0, .duration = d(560), .curve = ui::Curves::easeOut, .child = card})});
    // The phone comes down from above while the card comes up from below. Its slide takes 640 ms
    // and its fade 560, so it is fully opaque for the last 80 ms of the movement.
    ui::WidgetPtr phone = ui::AnimatedSlide(
        {.offset = ui::Offset(0, shown ? 0 : -0.06),
         .duration = d(640),
         .curve = ui::Curves::easeOutCubic,
         .child = ui::AnimatedOpacity({.opacity = shown ? 1.0 : 0.0,
                                       .duration = d(560),
                                       .curve = ui::Curves::easeOut,
                                       .child = OnboardingNavBarPhoneV9(c, d(360))})});
    ui::WidgetList body{
        ui::Semantics({.header = true,
                       .child = ui::Text(l10n.onboardingNavBarTitle(), {.style = ui::TextStyle{.color = ui::Colors::white,
                                                                                              .fontSize = Dimensions::fontSize26(),
                                                                                              .fontWeight = ui::FontWeight::w600,
                                                                                              .height = 1.2,
                                                                                              .fontFamily = kOnboardingV9Font}})}),
        ui::SizedBox({.height = navBarSize(10)}),
        ui::Text(l10n.onboardingNavBarPickBody(), {.style = onboardingSupportingStyleV9()}),
        ui::SizedBox({.height = navBarSize(32)}),
        card,
        ui::SizedBox({.height = navBarSize(24)})};
    // Only the title, text and card sit in the part that can scroll; the phone and the button stay
    // in view, so the effect of a tap on any row can be seen at once.
    return ui::Padding(
        {.padding = ui::EdgeInsets::symmetric(navBarSize(24), 0),
         .child = ui::Column({.children = {phone, ui::SizedBox({.height = navBarSize(36)}),
                                           ui::Expanded({.child = OnboardingFillOrScrollV9({.children = std::move(body),
                                                                                           .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}),
                                           OnboardingButtonV9({.label = l10n.onboardingNext(), .onTap = [this] { handleNext(); }})},
                              .crossAxisAlignment = ui::CrossAxisAlignment::stretch})});
  }

 private:
  // Loads once, on first use, and then answers from memory. Labels are switched on in the loaded
  // copy, which reaches the preferences only with the next save. The reference points into
  // choice_, so it shows the new value once toggle has assigned one.
  const OnboardingTabBarChoiceV9& choice() {
    if (!choice_) choice_ = OnboardingTabBarChoiceV9::load(OnboardingServices::of(context()).prefs()).withLabels(true);
    return *choice_;
  }

  void save() { runtime::unawaited(choice().save(OnboardingServices::of(context()).prefs()), "nav bar choice"); }

  void toggle(OnboardingTabV9 tab) {
    const auto& c = choice();
    // A refusal is seen by comparing, not by a return code. With a full bar, adding another tab
    // gives back an equal choice, so nothing is redrawn or stored.
    const auto changed = c.contains(tab) ? c.remove(tab) : c.add(tab);
    if (changed == c) {
      demoHaptic(context(), ui::HapticFeedbackType::lightImpact);
      return;
    }
    demoHaptic(context(), ui::HapticFeedbackType::selectionClick);
    // The comparison above has to come before this line, because c refers to the value replaced
    // here. save then reads the new choice through choice().
    setState([&] { choice_ = changed; });
    save();
  }

  void handleNext() {
    // Saved even when no row was tapped, so that the choice on show, defaults and labels included,
    // ends up stored. The write isn't awaited, so it doesn't hold up the move to the next page.
    save();
    if (widget().next) widget().next();
  }

  // Empty until choice() is first called.
  std::optional<OnboardingTabBarChoiceV9> choice_;
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingNavBarPageV9::createState() const { return std::make_unique<NavBarPageState>(); }

}  // namespace tessarin
