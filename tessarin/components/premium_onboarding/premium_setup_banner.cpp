/*
 * Decides whether the set-up invitation appears, draws it, and handles its tap and its close. The
 * slot's state watches the banner manager and asks the policy on each build, which combines a
 * feature flag, the manager's dismissed flag and the tour's own static record. The drawn banner
 * keeps no state and hands taps back through two callbacks. Both callbacks end by calling
 * `recheck`, so the owner can look again once the tour has closed or the dismissal has finished.
 */
#include "tessarin/components/premium_onboarding/premium_setup_banner.h"

#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/language_manager.h"
#include "tessarin/components/premium_onboarding/premium_post_onboarding_flow.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/dimensions.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/localizations.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {

// Reads only values already at hand, so a build can call it. The last two checks ask the tour's
// static record, not `banners`: a change there does not rebuild a widget that watches the manager,
// which is why the slot rechecks after a tour.
bool PremiumSetupBannerPolicy::shouldShow(const BannerStateManager& banners) {
  if (!FeatureFlagManager::isEnabled(FeatureFlag::premiumOnboardingTour)) return false;
  if (banners.value(BannerStateManager::Flag::premiumSetupBannerDismissed)) return false;
  if (PremiumPostOnboardingFlow::hasCompletedTour()) return false;
  if (PremiumPostOnboardingFlow::isFullySetUpPerCachedState()) return false;
  return true;
}

ui::WidgetPtr PremiumSetupBanner::build(ui::BuildContext& context) const {
  const auto* l = AppLocalizations::of(context);
  auto* language = ui::maybeRead<LanguageManager>(context);
  // The app's language manager decides when one is provided; without it the surrounding text
  // direction does. The result only picks the corner of the close button.
  bool rtl = language ? language->isRightToLeft() : ui::Directionality::of(context) == ui::TextDirection::rtl;
  // Without material localizations in the tree, a default-constructed set supplies the label, so
  // the close button keeps a spoken name.
  auto* material = ui::Localizations::of<ui::MaterialLocalizations>(context);
  std::string closeLabel = material ? material->closeButtonTooltip : ui::MaterialLocalizations{}.closeButtonTooltip;
  double h = Dimensions::dynamicSizeOf(kHeight);
  bool night = args.isNight;
  ui::Color text{0xFFFFFFFF};
  ui::Color dim = night ? ui::Color(0xD9FFFFFF) : ui::Color(0xB3FFFFFF);
  auto title = l->premiumTourBannerTitle(), description = l->premiumTourBannerDescription();
  // The trailing 22 keeps the text clear of the close button: with the 14 of padding around the
  // row, 36 stay free at that end, and the button is 32 wide.
  ui::WidgetPtr content = ui::Row(
      {.children = {ui::Image(kImage, {.width = h * 0.62, .height = h * 0.62, .excludeFromSemantics = true}),
                    ui::SizedBox({.width = 12}),
                    ui::Expanded({.child = ui::Column(
                                      {.children = {ui::Text(title, {.style = ui::TextStyle{.color = text, .fontSize = Dimensions::fontSize15(),
                                                                                             .fontWeight = ui::FontWeight::w600, .fontFamily = "Poppins"},
                                                                      .maxLines = 2}),
                                                    ui::SizedBox({.height = 2}),
                                                    ui::Text(description, {.style = ui::TextStyle{.color = dim, .fontSize = Dimensions::fontSize12(),
                                                                                                   .fontFamily = "Poppins"},
                                                                            .maxLines = 2})},
                                       .mainAxisAlignment = ui::MainAxisAlignment::center,
                                       .crossAxisAlignment = ui::CrossAxisAlignment::start})}),
                    ui::SizedBox({.width = 22})}});
  auto dismiss = args.onDismiss;
  // `excludeSemantics` keeps the cross glyph from being read out beside the label. The same
  // callback serves both the semantic action and the touch.
  ui::WidgetPtr close = ui::Semantics(
      {.label = closeLabel, .button = true, .onTap = dismiss, .excludeSemantics = true,
       .child = ui::GestureDetector({.onTap = dismiss,
                                     .child = ui::Container({.alignment = ui::Alignment::center(), .width = 32.0, .height = 32.0,
                                                             .child = ui::Text("\u2715", {.style = ui::TextStyle{.color = dim, .fontSize = 13}})})})});
  // The close button comes last in the stack, so it lies over the content and its own detector
  // sits inside the banner's. At night the fill is fully transparent and a thin border gives the
  // shape; by day the fill does, without a border.
  return ui::Semantics(
      {.label = title + "\n" + description, .button = true, .onTap = args.onTap, .container = true,
       .child = ui::GestureDetector(
           {.onTap = args.onTap,
            .child = ui::Container(
                {.decoration = ui::BoxDecoration{.color = night ? ui::Color(0x00000000) : kDayFill,
                                                 .border = night ? std::optional<ui::Border>(ui::Border::all(ui::Color(0x40FFFFFF), 0.8)) : std::nullopt,
                                                 .borderRadius = ui::BorderRadius::circular(14)},
                 .height = h,
                 .child = ui::Stack({.children = {ui::Padding({.padding = ui::EdgeInsets::symmetric(14, 8), .child = content}),
                                                  rtl ? ui::WidgetPtr(ui::Positioned({.left = 0.0, .top = 0.0, .child = close}))
                                                      : ui::WidgetPtr(ui::Positioned({.top = 0.0, .right = 0.0, .child = close}))},
                                     .fit = ui::StackFit::expand})})})});
}

namespace {

class PremiumSetupBannerSlotState : public ui::State<PremiumSetupBannerSlot> {
 public:
  // The watch comes before the early return, so a hidden slot stays subscribed and can reappear
  // when the manager changes.
  ui::WidgetPtr build(ui::BuildContext& context) override {
    auto& banners = ui::watch<BannerStateManager>(context);
    if (!PremiumSetupBannerPolicy::shouldShow(banners)) return ui::SizedBox({});
    if (!reported_) {
      // Set before the callback is queued, so a second build in between reports nothing more. The
      // callback captures nothing and may run after this state is gone.
      reported_ = true;
      ui::Binding::instance().addPostFrameCallback([](core::Duration) {
        runtime::unawaited(AnalyticsService::instance().track(AnalyticsEvent::premiumSetupBannerShown), "banner shown");
      });
    }
    return PremiumSetupBanner({.isNight = widget().args.isNight,
                               .onTap = [this] { runtime::unawaited(tap(), "banner tap"); },
                               .onDismiss = [this] { dismiss(); }});
  }

 private:
  // `tapping_` covers the time until the tour call returns; `isPresenting` covers a tour opened
  // from elsewhere.
  runtime::Future<void> tap() {
    if (tapping_ || PremiumPostOnboardingFlow::isPresenting) co_return;
    tapping_ = true;
    // Taken before the wait, because this state can be destroyed during it. Afterwards the token
    // is tested first: `mounted()` would already read the object.
    auto alive = lifetime();
    runtime::unawaited(AnalyticsService::instance().track(AnalyticsEvent::premiumSetupBannerTapped), "banner tapped");
    // A failed opening is swallowed so that the lines below still run; otherwise `tapping_` would
    // stay set and later taps would be ignored.
    try {
      co_await PremiumPostOnboardingFlow::presentOnDemand(context(), "banner");
    } catch (...) {
    }
    if (alive.expired() || !mounted()) co_return;
    tapping_ = false;
    if (auto* banners = ui::maybeRead<BannerStateManager>(context())) banners->reloadState();
    if (widget().args.recheck) widget().args.recheck();
  }
  void dismiss() {
    runtime::unawaited(AnalyticsService::instance().track(AnalyticsEvent::premiumSetupBannerDismissed), "banner dismissed");
    auto* banners = ui::maybeRead<BannerStateManager>(context());
    if (!banners) return;
    auto alive = lifetime();
    // `recheck` waits for the dismissal's future, not just for its start. The callback holds its
    // own copy of the token, since the slot may be gone by then.
    banners->dismissPremiumSetupBanner().onComplete([this, alive](const runtime::Future<void>&) {
      if (!alive.expired() && mounted() && widget().args.recheck) widget().args.recheck();
    });
  }
  bool reported_ = false, tapping_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> PremiumSetupBannerSlot::createState() const { return std::make_unique<PremiumSetupBannerSlotState>(); }

}  // namespace tessarin
