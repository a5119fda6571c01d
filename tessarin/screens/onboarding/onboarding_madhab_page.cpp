/*
 * Lets the user choose between two Asr times and keeps the choice in three places: the widget
 * state, the "earlierAsrTime" preference and, through applyMadhab, the prayer times. Opening the
 * page applies the stored choice again, and a tap on either option goes through update, which
 * redraws, stores and applies in that order.
 */
#include "tessarin/screens/onboarding/onboarding_madhab_page.h"

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_paragraph.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_setup_pages_v3.h"
#include "tessarin/utils/dimensions.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

double s(double v) { return Dimensions::dynamicSizeOf(v); }

class MadhabV1State final : public ui::State<OnBoardingMadhabPage> {
 public:
  void initState() override {
    auto& prefs = OnboardingServices::of(context()).prefs();
    auto stored = prefs.getBool("earlierAsrTime");
    // On a first visit nothing is stored, so the default of true is written at once; someone who
    // leaves without tapping still has a saved choice. A stored false is kept and selects the
    // second option.
    if (!stored) runtime::unawaited(prefs.setBool("earlierAsrTime", true), "madhab");
    earlier_ = stored.value_or(true);
    // Applying waits until the frame is done, so the prayer times do not change while the tree is
    // being built. The state may be gone by then, hence the token test before this is used.
    ui::Binding::instance().addPostFrameCallback([this, alive = lifetime()](core::Duration) {
      if (!alive.expired()) apply(earlier_);
    });
  }

  // Both options read the one flag, as earlier_ and !earlier_, so exactly one is shown selected.
  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& l10n = *AppLocalizations::of(context);
    const bool large = Device::get().isLargeScreen;
    const MadhabOptionLook look = legacyMadhabOptionLook();
    return OnBoardingPage(
        {ui::Text(l10n.madhabSchoolOfThought(),
                  {.style = ui::TextStyle{.color = ui::Colors::white,
                                          .fontSize = large ? 35.0 : Dimensions::fontSize22(),
                                          .fontWeight = ui::FontWeight::w600,
                                          .letterSpacing = 0.5}}),
         ui::Image::asset("assets/kaaba_sara.png",
                          {.width = large ? 500 : s(325), .excludeFromSemantics = true}),
         ui::Column({.children = {madhabOption(l10n.earlierAsrTime(), l10n.malikiShafiiHanbali(), "1 Mithl",
                                               earlier_, look, [this] { update(true); }),
                                  ui::SizedBox({.height = s(12)}),
                                  madhabOption(l10n.laterAsrTime(), l10n.hanafi(), "2 Mithl", !earlier_, look,
                                               [this] { update(false); })},
                     .crossAxisAlignment = ui::CrossAxisAlignment::stretch}),
         OnboardingParagraph(l10n.onboardingMadhabText())});
  }

  bool earlier() const { return earlier_; }

 private:
  void apply(bool earlier) { applyMadhab(context(), earlier); }
  // The write is not awaited, so screen and prayer times follow the tap without waiting for
  // storage.
  void update(bool earlier) {
    setState([&] { earlier_ = earlier; });
    runtime::unawaited(OnboardingServices::of(context()).prefs().setBool("earlierAsrTime", earlier), "madhab");
    apply(earlier);
  }

  bool earlier_ = true;
};

}  // namespace

std::unique_ptr<ui::StateBase> OnBoardingMadhabPage::createState() const {
  return std::make_unique<MadhabV1State>();
}

}  // namespace tessarin
