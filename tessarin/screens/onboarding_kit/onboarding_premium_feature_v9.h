#pragma once
// The four signature features of the v9 flow's end and the two frames their pages are: the
// showcase (headline, demo, feature card, "Next") and the ask (eyebrow, question, "Yes" and
// "No, thanks", the demo, "Next" only with an answer). The frames keep nothing: pages own the
// answer. The demo stage is the fixed 302-high box every feature demo plays in: clipped, at
// text scale 1, hidden from screen readers, a navy fade over its top 96 (not on the watch), and
// greyed to 30 % over 400 ms while the answer is "No".

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "tessarin/screens/onboarding_kit/zandrel_glyph_v9.h"
#include "ui/painting/canvas.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class AppLocalizations;

// Declared in this order (the index is part of the wire of nothing, but kept).
enum class OnboardingPremiumFeatureV9 { fajrSmartAlarm, liveActivity, appleWatch, orvessa };

struct OnboardingPremiumTitleV9 {
  std::string lead, highlight;
};

ZandrelGlyphV9 onboardingPremiumGlyphV9(OnboardingPremiumFeatureV9 feature);
std::string onboardingPremiumNameV9(OnboardingPremiumFeatureV9 feature, const AppLocalizations& l10n);
std::string onboardingPremiumDescriptionV9(OnboardingPremiumFeatureV9 feature, const AppLocalizations& l10n);
OnboardingPremiumTitleV9 onboardingPremiumShowcaseTitleV9(OnboardingPremiumFeatureV9 feature, const AppLocalizations& l10n);
OnboardingPremiumTitleV9 onboardingPremiumAskTitleV9(OnboardingPremiumFeatureV9 feature, const AppLocalizations& l10n);

// An answer's stored text ("Yes" for 0, "No" for 1), and the index of a stored text (none for
// anything else, an absent answer included).
inline constexpr const char* kOnboardingPremiumAnswersV9[] = {"Yes", "No"};
std::optional<int> onboardingPremiumAnswerIndexV9(const std::optional<std::string>& stored);

class OnboardingPremiumShowcaseV9 : public ui::StatelessWidget {
 public:
  struct Args {
    OnboardingPremiumFeatureV9 feature = OnboardingPremiumFeatureV9::appleWatch;
    bool active = false;  // the page is settled: its demo may play
    std::function<void()> onNext{};
    ui::Key key{};
  };
  explicit OnboardingPremiumShowcaseV9(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class OnboardingPremiumAskV9 : public ui::StatelessWidget {
 public:
  struct Args {
    OnboardingPremiumFeatureV9 feature = OnboardingPremiumFeatureV9::appleWatch;
    bool active = false;
    std::optional<int> answer{};  // 0 "Yes", 1 "No"
    std::function<void(int)> onSelect{};
    std::function<void()> onNext{};
    ui::Key key{};
  };
  explicit OnboardingPremiumAskV9(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  // An answer tile's least height: 60 design units, never under 48 px.
  static double answerMinHeight();
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// The feature's demo in its stage; it plays only while `playing` and motion is allowed.
class OnboardingPremiumDemoAreaV9 : public ui::StatelessWidget {
 public:
  struct Args {
    OnboardingPremiumFeatureV9 feature = OnboardingPremiumFeatureV9::appleWatch;
    bool playing = false;
    bool declined = false;
    ui::Key key{};
  };
  explicit OnboardingPremiumDemoAreaV9(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class OnboardingDemoStageV9 : public ui::StatelessWidget {
 public:
  struct Args {
    ui::WidgetPtr child{};
    bool greyed = false;
    bool fadeTop = true;
    ui::Key key{};
  };
  explicit OnboardingDemoStageV9(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  static double height();  // 302, scaled
  static constexpr int kGreyMs = 400;
  // The child's opacity and saturation at grey level g (0..1): 1 − 0.7 g and 1 − g.
  static double opacityAt(double g) { return 1 - 0.7 * g; }
  static ui::ColorFilter filterAt(double g) { return ui::ColorFilter::saturation(1 - g); }
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
