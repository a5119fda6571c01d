/*
 * Lets the user choose the earlier or later Asr time and keeps three things in step: the
 * highlighted option, the stored "earlierAsrTime" and the madhab applied through applyMadhab(). On
 * opening, initMadhab() loads the stored choice, or stores the earlier one if there is none, and
 * applies it after a frame. A tap goes through updateAsrTime(), which shows the choice, stores it
 * and then applies it. Both continue after a suspension, so they check that the page is still
 * there before touching it.
 */
#include "tessarin/screens/onboarding_v2/pages/onboarding_page_madhab_v2.h"

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/onboarding_kit/onboarding_paragraph.h"
#include "tessarin/screens/onboarding_kit/onboarding_button.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/screens/onboarding_kit/pages/onboarding_setup_pages_v3.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

// Scales a design size to the device.
double s(double v) { return Dimensions::dynamicSizeOf(v); }

class MadhabV2State final : public ui::State<OnboardingPageMadhabV2> {
 public:
  void initState() override {
    // Started and not awaited: the first build may come before the stored choice is read and then
    // shows the default of earlier_.
    runtime::unawaited(initMadhab(), "madhab");
    runtime::unawaited(OnboardingServices::of(context()).analytics().track(AnalyticsEvent::onboardingViewedMadhab),
                       "madhab viewed");
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto* l10n = AppLocalizations::of(context);
    // Takes a catalogue method and its English text; the text is used when the context has no
    // catalogue.
    auto t = [l10n](std::string (AppLocalizations::*key)() const, const char* english) {
      return l10n ? (l10n->*key)() : std::string(english);
    };
    // Large screens get fixed sizes for title and picture (35 and 500) in place of the scaled
    // ones.
    const bool large = Device::get().isLargeScreen;
    const MadhabOptionLook look = legacyMadhabOptionLook();
    return ui::ColoredBox(
        {.color = ZandrelColor::deepNavy,
         .child = ui::Padding(
             {.padding = ui::EdgeInsets::symmetric(s(20), 0),
              .child = ui::Column(
                  {.children =
                       {ui::Text(t(&AppLocalizations::madhabSchoolOfThought, "Madhab (School of Thought)"),
                                 {.style = ui::TextStyle{.color = ui::Colors::white,
                                                         .fontSize = large ? 35.0 : Dimensions::fontSize22(),
                                                         .fontWeight = ui::FontWeight::w600,
                                                         .letterSpacing = 0.5}}),
                        ui::Spacer(),
                        ui::Center({.child = ui::Image::asset(
                                        "assets/kaaba_sara.png",
                                        {.width = large ? 500 : s(325), .excludeFromSemantics = true})}),
                        ui::Spacer(),
                        madhabOption(t(&AppLocalizations::earlierAsrTime, "Earlier Asr Time"),
                                     t(&AppLocalizations::malikiShafiiHanbali, "Maliki, Shafi'i, Hanbali"),
                                     "1 Mithl", earlier_, look,
                                     [this] { runtime::unawaited(updateAsrTime(true), "madhab"); }),
                        ui::SizedBox({.height = s(12)}),
                        madhabOption(t(&AppLocalizations::laterAsrTime, "Later Asr Time"),
                                     t(&AppLocalizations::hanafi, "Hanafi"), "2 Mithl", !earlier_, look,
                                     [this] { runtime::unawaited(updateAsrTime(false), "madhab"); }),
                        ui::Spacer(),
                        OnboardingParagraph(t(&AppLocalizations::onboardingMadhabText,
                                              "Choose your preferred Asr prayer time calculation method "
                                              "based on your school of thought.")),
                        ui::SizedBox({.height = s(50)}),
                        ui::Center(
                            {.child = OnBoardingNextBtn({.pageIndex = OnboardingPageMadhabV2::kPageIndex,
                                                         .onTap = widget().onNext,
                                                         .label = "Next"})})},
                   .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})});
  }

  bool earlier() const { return earlier_; }

 private:
  runtime::Future<void> initMadhab() {
    // Taken before the first suspension, because afterwards `this` may be gone and only the token
    // can tell.
    auto alive = lifetime();
    platform::SharedPreferences& prefs = OnboardingServices::of(context()).prefs();
    auto stored = prefs.getBool("earlierAsrTime");
    // A first visit writes the default, so the key exists even if the user taps neither option.
    // `stored` keeps its empty value, hence the value_or(true) below.
    if (!stored) co_await prefs.setBool("earlierAsrTime", true);
    if (alive.expired() || !mounted()) co_return;
    setState([&] { earlier_ = stored.value_or(true); });
    // With a stored choice nothing above suspends, so this can still be part of initState; the
    // callback moves applyMadhab() to after the frame. It reads earlier_ when it runs, so a tap
    // made in between is the choice that gets applied.
    ui::Binding::instance().addPostFrameCallback([this, alive](core::Duration) {
      if (!alive.expired() && mounted()) applyMadhab(context(), earlier_);
    });
    // Asks for a frame, so the callback does not have to wait for another change to cause one.
    ui::Binding::instance().scheduleFrame();
  }

  runtime::Future<void> updateAsrTime(bool earlier) {
    auto alive = lifetime();
    // Shown before the write, so the option answers the tap at once.
    setState([&] { earlier_ = earlier; });
    co_await OnboardingServices::of(context()).prefs().setBool("earlierAsrTime", earlier);
    // Applies the value of this tap and not the field, which a later tap may have changed during
    // the write. If the page has gone, the choice is stored but not applied here.
    if (!alive.expired() && mounted()) applyMadhab(context(), earlier);
  }

  // One flag for both options, so exactly one is highlighted. It starts with the same default that
  // initMadhab() stores.
  bool earlier_ = true;
};

}  // namespace

std::unique_ptr<ui::StateBase> OnboardingPageMadhabV2::createState() const {
  return std::make_unique<MadhabV2State>();
}

}  // namespace tessarin
