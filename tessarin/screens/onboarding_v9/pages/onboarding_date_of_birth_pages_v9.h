#pragma once
// The date-of-birth question (day, month and year wheels; Next stores the date and the age
// bracket, Skip removes both) and the Hijri age reveal it leads to (the two calendar cards, the
// fact for the Hijri age and the headline). The stored date is read by `savedDateOfBirthV9`.

#include <functional>
#include <memory>
#include <string>

#include "core/civil.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class AppLocalizations;

// Whole years from `birth` to `today` by the month-day rule (in any one calendar).
int onboardingV9AgeOn(const core::civil::Ymd& birth, const core::civil::Ymd& today);
// "10-15" (up to 15), "16-20", "21-25", "26-30", "31-45", "46+".
std::string onboardingV9AgeBracket(int age);
// The fact for a Hijri age with its clause (how far the fact's age lies ahead or behind).
std::string onboardingV9HijriAgeFactText(const AppLocalizations& l10n, int hijriAge);

class OnboardingDateOfBirthPageV9 : public ui::StatefulWidget {
 public:
  explicit OnboardingDateOfBirthPageV9(std::function<void()> next, ui::Key key = {})
      : StatefulWidget(std::move(key)), next(std::move(next)) {}
  std::function<void()> next;
  static constexpr int kFirstYear = 1940;
  static constexpr const char* kDateKey = "onboarding_v9_date_of_birth";
  static constexpr double kItemExtent = 56;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class OnboardingHijriAgeRevealPageV9 : public ui::StatefulWidget {
 public:
  OnboardingHijriAgeRevealPageV9(std::function<void()> next, bool isSettled, ui::Key key = {})
      : StatefulWidget(std::move(key)), next(std::move(next)), isSettled(isSettled) {}
  std::function<void()> next;
  bool isSettled;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
