#pragma once
// The feature tour's bottom sheet: one page per feature, each with a demo animation (or the
// icon picker) and one call-to-action that opens that feature's own set-up (or switches it on),
// then moves on. Pages change only through the controls (the pager cannot be swiped); one busy
// flag makes double taps harmless. The outcome is recorded once: "completed" when the last page
// is advanced, else "dismiss" when the sheet goes away. Loop-bound.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runtime/future.h"
#include "tessarin/components/premium_onboarding/premium_post_onboarding_flow.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/foundation/color.h"
#include "ui/widgets/framework.h"

namespace ui {
class PageController;
}

namespace tessarin {

// The set-up sheets the calls-to-action open, each done when it closes (tests replace them).
// Unset: the app's own sheets (Apple Watch, widget and streak-widget set-up, Fajr smart alarm,
// notifications); the app sets the Orvessa set-up to `OrvessaSetupBottomSheet` (source
// "premium_onboarding_tour"), and without it a plain sheet runs the authorization, then the app
// selection.
struct PremiumTourSheetHooks {
  using Sheet = std::function<runtime::Future<void>(ui::BuildContext&)>;
  Sheet openAppleWatchSetup, openWidgetSetup, openStreakWidgetSetup, openOrvessaSetup, openSmartAlarm, openNotifications;
  static PremiumTourSheetHooks& shared();
};

// The set-up sheet of a feature whose own sheet is not plugged in (the tour alone; the app plugs
// in every one): its name, "Set up" (runs `action`, then closes) and a close button.
runtime::Future<void> showFeatureSetupStandIn(ui::BuildContext& context, std::string sheetName,
                                              std::function<runtime::Future<void>()> action = nullptr);

// Opens the tour as a modal sheet (transparent, no elevation); done when it closes.
runtime::Future<void> showPremiumPostOnboardingSheet(ui::BuildContext& context, std::vector<PremiumOnboardingPage> pages,
                                                     std::string entrySource);

class PremiumPostOnboardingSheet : public ui::StatefulWidget {
 public:
  static constexpr ui::Color kBackground = ZandrelColor::sheetNavy;
  static constexpr ui::Color kAccent = ZandrelColor::peach;
  struct Args {
    std::vector<PremiumOnboardingPage> pages;
    std::string entrySource = "auto";
    int initialPage = 0;  // previews: the page shown first
    ui::Key key{};
  };
  explicit PremiumPostOnboardingSheet(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class PremiumPostOnboardingSheetState : public ui::State<PremiumPostOnboardingSheet> {
 public:
  void initState() override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

  int pageIndex() const { return pageIndex_; }
  const std::vector<PremiumOnboardingPage>& pages() const { return pages_; }
  bool busy() const { return busy_; }
  bool premiumIconSelected() const { return premiumIconSelected_; }

  runtime::Future<void> handleCta();
  void handleSkip();
  void handleBack();
  runtime::Future<void> setIconSelection(bool selected);

 private:
  runtime::Future<void> runCtaAction(PremiumOnboardingFeature feature);
  runtime::Future<void> refreshSetupState(int index);
  void advance();
  void animateToPage(int index);
  void reportPageView();
  void recordCompleted();
  void recordDismissed();
  void close();
  ui::WidgetPtr buildPage(ui::BuildContext& context, int index);

  std::vector<PremiumOnboardingPage> pages_;
  int pageIndex_ = 0;
  bool premiumIconSelected_ = false, busy_ = false, outcomeRecorded_ = false;
  std::shared_ptr<ui::PageController> pager_;
};

// The tour's primary button: 56 high, a sky-blue gradient, the label in the sheet's navy.
ui::WidgetPtr PremiumFlowCtaButton(std::string label, std::function<void()> onTap);

}  // namespace tessarin
