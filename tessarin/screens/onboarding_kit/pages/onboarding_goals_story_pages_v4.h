#pragma once
// The goals-section story pages of the v4 flow, each a fixed column whose flexible spaces take up
// the screen's height, ending in a button that calls `onNext`: the section opening
// ("goals_start"), the verse on life's purpose ("reframe_salah"), the prayer verse opening the
// prayer section ("prayer_section_start"), two testimonials ("priority_page", the one page that
// scrolls when it does not fit) and the call to make Allah the first priority
// ("allah_priority_page"). They store and send nothing. The v5 option adds the verse's caption,
// picks the testimonials' eyebrow from the stored feelings and the priority texts from the
// stored routine and barriers, and plays the priority animation in place of the picture.

#include <functional>
#include <string>
#include <vector>

#include "tessarin/screens/onboarding_kit/pages/onboarding_salaam_page_v4.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class AppLocalizations;

struct OnboardingStoryPageArgsV4 {
  std::function<void()> onNext{};
  OnboardingPageFlow flow = OnboardingPageFlow::v4;
  ui::Key key{};
};

// What the five pages share: their arguments.
class OnboardingStoryPageV4 : public ui::StatelessWidget {
 public:
  explicit OnboardingStoryPageV4(OnboardingStoryPageArgsV4 a) : StatelessWidget(a.key), args(std::move(a)) {}
  OnboardingStoryPageArgsV4 args;
};

class OnboardingGoalsStartPageV4 : public OnboardingStoryPageV4 {
 public:
  using OnboardingStoryPageV4::OnboardingStoryPageV4;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class OnboardingPurposePageV4 : public OnboardingStoryPageV4 {
 public:
  using OnboardingStoryPageV4::OnboardingStoryPageV4;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class OnboardingPrayerVersePageV4 : public OnboardingStoryPageV4 {
 public:
  using OnboardingStoryPageV4::OnboardingStoryPageV4;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class OnboardingAllahPriorityPageV4 : public OnboardingStoryPageV4 {
 public:
  using OnboardingStoryPageV4::OnboardingStoryPageV4;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class OnboardingTestimonialsPageV4 : public OnboardingStoryPageV4 {
 public:
  using OnboardingStoryPageV4::OnboardingStoryPageV4;
  // The v5 eyebrow: "YOU'RE NOT ALONE" when an answer is neither "Unbothered" nor "Other"
  // (exact, case-sensitive), else "YOU'RE IN THE RIGHT PLACE!" (no answers too).
  static std::string eyebrowForFeelings(const AppLocalizations& l10n, const std::vector<std::string>& feelings);
  // The stored feelings when not praying: the answers split at "|||", blank ones dropped.
  static std::vector<std::string> storedFeelings();
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// The v5 priority page's texts, from the stored routine and barriers (the consistent routine
// wins over a busy schedule).
struct OnboardingPriorityTextsV4 {
  std::string title, body, secondLine, button;
  enum class Kind { consistentRoutine, busyBarrier, general };
  static Kind kindFromStoredAnswers();
  static OnboardingPriorityTextsV4 of(const AppLocalizations& l10n, OnboardingPageFlow flow);
};

inline constexpr const char* kOnboardingPriorityAnimation = "assets/onboarding/make-your-priority.json";
inline constexpr const char* kOnboardingPriorityImage = "assets/onboarding/priority.webp";

}  // namespace tessarin
