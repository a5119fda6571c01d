/*
 * Builds four stateless onboarding pages about supporters, dua and Tahajjud. Each build reads its
 * texts from AppLocalizations, hands setupPageScaffold a list of children from top to bottom, and
 * ends that list with a button that receives the page's onNext callback. The helpers in the
 * unnamed namespace keep type, gaps and pictures alike across the pages. Only the dua page varies
 * with the flow it was given.
 */
#include "tessarin/screens/onboarding_kit/pages/onboarding_dua_tahajjud_pages_v4.h"

#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localized_text.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_setup_frame_v4.h"
#include "tessarin/screens/onboarding_kit/onboarding_v4_components.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace tessarin {

using namespace onboarding_v4;

namespace {

// Takes the unconverted design height, as in duaGap(16), whereas duaPicture expects a height that
// has already been through d.
ui::WidgetPtr duaGap(double design) { return ui::SizedBox({.height = d(design)}); }

// The optional arguments are positional: to set spacing alone, pass std::nullopt for height, or
// the number is taken as the height.
ui::TextStyle semiBold(double size, ui::Color color, std::optional<double> height = {}, std::optional<double> spacing = {}) {
  return poppinsStyle(size, ui::FontWeight::w600, color, height, spacing);
}

// With header set, the text looks the same but is marked as a heading for screen readers. Each
// page here marks exactly one text.
ui::WidgetPtr centred(std::string text, ui::TextStyle style, bool header = false) {
  ui::WidgetPtr t = ui::Text(std::move(text), {.style = style, .textAlign = ui::TextAlign::center});
  return header ? ui::Semantics({.header = true, .child = t}) : t;
}

// A height of std::nullopt leaves the size to the parent's constraints. The picture is decorative,
// so screen readers skip it.
ui::WidgetPtr duaPicture(const char* asset, std::optional<double> height) {
  return ui::Center(
      {.child = ui::Image::asset(asset, {.height = height, .fit = ui::BoxFit::contain, .excludeFromSemantics = true})});
}

}  // namespace

// The spacers split the free height 2:2:3, so 70 spare units become 20 above the picture, 20 below
// it and 30 above the button. Here the body, not the small label, is the heading.
ui::WidgetPtr OnboardingSupporterIntroPageV4::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  return setupPageScaffold(
      {ui::Spacer(2), duaPicture("assets/onboarding/supporter_night_sky.webp", d(290)), ui::Spacer(2),
       centred(l10n.onboardingSupporterIntroLabel(), semiBold(Dimensions::fontSize13(), ZandrelColor::peach, 1.2, 1.5)), duaGap(16),
       centred(l10n.onboardingSupporterIntroBody(), semiBold(Dimensions::fontSize26(), ui::Colors::white, 1.35), true),
       ui::Spacer(3), onboardingButton(l10n.onboardingNext(), onNext)});
}

ui::WidgetPtr OnboardingDuaSectionStartPageV4::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  // Picks both the label colour and the body text; every flow other than v5 gets the faded white
  // label and the lines variant.
  const bool v5 = args.flow == OnboardingAnimationOutcomeTracker::Flow::v5;
  const ui::Color label = v5 ? ZandrelColor::peach : ui::Colors::white.withOpacity(0.72);
  return setupPageScaffold(
      {ui::Spacer(2), duaPicture("assets/onboarding/dua_hands.webp", d(220)), duaGap(40),
       centred(l10n.onboardingDuaPowerTitle(), semiBold(Dimensions::fontSize14(), label, std::nullopt, 2), true), duaGap(24),
       centred(v5 ? l10n.onboardingDuaPowerBody() : l10n.onboardingDuaPowerLines(),
               semiBold(Dimensions::fontSize26(), ui::Colors::white, 1.3)),
       ui::Spacer(3), onboardingButton(l10n.onboardingNext(), args.onNext)});
}

ui::WidgetPtr OnboardingTahajjudIntroPageV4::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  const auto dim = ui::Colors::white.withOpacity(0.55);
  const auto hadithStyle = semiBold(Dimensions::fontSize22(), dim, 1.4);
  // Copied from the hadith style so that size and line height stay equal and only the colour
  // stands out.
  auto invitation = hadithStyle;
  invitation.color = ui::Colors::white;
  // The callback reads one argument, matching the single span supplied; a message with a second
  // placeholder needs both extended.
  auto spans = messageSpans([&](const std::vector<std::string>& a) { return l10n.onboardingTahajjudHadith(a.at(0)); },
                            {ui::textSpan(l10n.onboardingTahajjudHadithInvitation(), invitation)});
  // The root span has no text of its own; it carries the dim style that spans without their own
  // colour inherit.
  ui::WidgetPtr hadith = ui::Text::rich(ui::textSpan("", hadithStyle, std::move(spans)), {.textAlign = ui::TextAlign::center});
  // A long translation scrolls; the button stays below it.
  return setupPageScaffold(
      {ui::Expanded({.child = OnboardingFillOrScroll(
                         {.children = {ui::Spacer(2),
                                       centred(l10n.onboardingTahajjudPowerTitle(),
                                               semiBold(Dimensions::fontSize14(), ZandrelColor::peach, std::nullopt, 2), true),
                                       duaGap(20), hadith, duaGap(28),
                                       centred(l10n.onboardingSahihAlBukhari(), semiBold(Dimensions::fontSize14(), dim, std::nullopt, 2)),
                                       ui::Spacer(3)},
                          .crossAxisAlignment = ui::CrossAxisAlignment::stretch,
                          .key = ui::Key("tahajjud-intro-scroll")})}),
       onboardingButton(l10n.onboardingNext(), onNext)});
}

// No spacers here: the picture takes the height the texts and button leave, so a longer
// translation shrinks the picture first.
ui::WidgetPtr OnboardingTahajjudTimePageV4::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  return setupPageScaffold(
      {duaGap(5), centred(l10n.onboardingTahajjudTimeTitle(), semiBold(Dimensions::fontSize26(), ui::Colors::white, 1.3), true),
       duaGap(18), ui::Expanded({.child = duaPicture("assets/onboarding/tahajjud_time.webp", std::nullopt)}), duaGap(18),
       centred(l10n.onboardingTahajjudTimeBody(), semiBold(Dimensions::fontSize22(), ui::Colors::white, 1.35)), duaGap(18),
       onboardingButton(l10n.onboardingNext(), onNext)});
}

}  // namespace tessarin
