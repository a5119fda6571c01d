#pragma once
// The phone-usage question and its two answers, leading into app blocking: the daily hours
// (six answers stored as fixed English texts under "onboarding_v4_phone_usage"; a second tap on
// the chosen one removes it), the hours, days and lifetime years they add up to, and how to
// break the cycle. The v5 flow builds the same pages with `flow` v5: its own key
// ("onboarding_v5_phone_usage") and, on "Next", "onboarding_v5_phone_usage_completed".

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "tessarin/screens/onboarding_kit/onboarding_animation_outcome_tracker.h"
#include "ui/widgets/framework.h"

namespace tessarin {

namespace onboarding_v4 {

// The stored answers, in the order shown.
inline constexpr std::array<const char*, 6> kPhoneUsageAnswers{"1-2 hours", "2-3 hours", "3-4 hours",
                                                               "4-5 hours", "5-6 hours", "6+ hours"};
// The preference of the flow's answer.
const char* phoneUsageKey(OnboardingPageFlow flow);

// `_PhoneUsageStats`: what the stored answer adds up to.
struct PhoneUsageStats {
  int64_t yearlyHours = 0;
  int64_t yearlyDays = 0;
  double lifetimeYears = 0;

  // From the answer stored for `flow` (4 hours a day when absent or unknown).
  static PhoneUsageStats fromSavedAnswer(OnboardingPageFlow flow = OnboardingPageFlow::v4);
  static PhoneUsageStats fromDailyHours(double hours);
  static double dailyHoursForAnswer(const std::optional<std::string>& answer);

  // In the default locale's decimal pattern, grouped; the years to at most one decimal.
  std::string formattedYearlyHours() const;
  std::string formattedYearlyDays() const;
  std::string formattedLifetimeYears() const;
};

}  // namespace onboarding_v4

class OnboardingPhoneUsageQuestionPageV4 : public ui::StatefulWidget {
 public:
  struct Args {
    std::function<void()> onNext{};
    OnboardingPageFlow flow = OnboardingPageFlow::v4;
    ui::Key key{};
  };
  explicit OnboardingPhoneUsageQuestionPageV4(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// "You'll waste … hours", "That's … days", "Or … years", typed out; read at every build.
class OnboardingPhoneUsageResultHoursPageV4 : public ui::StatelessWidget {
 public:
  struct Args {
    std::function<void()> onNext{};
    OnboardingPageFlow flow = OnboardingPageFlow::v4;
    ui::Key key{};
  };
  explicit OnboardingPhoneUsageResultHoursPageV4(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class OnboardingPhoneUsageResultBreakCyclePageV4 : public ui::StatelessWidget {
 public:
  explicit OnboardingPhoneUsageResultBreakCyclePageV4(std::function<void()> onNext, ui::Key key = {})
      : StatelessWidget(std::move(key)), onNext(std::move(onNext)) {}
  std::function<void()> onNext;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
