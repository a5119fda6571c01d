#pragma once
// The v9 gender page: who is praying, Sister or Brother, stored as the gender quiz answer
// ("Female" or "Male"; removed when the chosen card is tapped again, without an event). The
// Sister card lists what switches on for women. "Next" is enabled while a card is chosen.

#include <functional>
#include <optional>

#include "ui/animation/animation.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingGenderPageV9 : public ui::StatefulWidget {
 public:
  OnboardingGenderPageV9(std::function<void()> next, bool isSettled, ui::Key key = {})
      : StatefulWidget(std::move(key)), next(std::move(next)), isSettled(isSettled) {}
  std::function<void()> next;
  bool isSettled;
  static constexpr int kEntranceMs = 1200;
  static constexpr int kSelectionMs = 490;
  std::unique_ptr<ui::StateBase> createState() const override;
};

namespace onboarding_v9 {

enum class GenderV9 { sister, brother };
// "Female", "Male".
const char* storedGenderAnswer(GenderV9 gender);

// How far statement pill k (from 0) of a card is lit when its selection stands at `ms` of its
// 490: ease(clamp((ms − 70k) / 300, 0, 1)).
double genderPillProgressV9(double ms, int k);

// A card's statement pill at progress s: 34 high, its fill from dusk navy to coral, the tick
// window 12 s wide (the tick 11 high, max(11, 12 s) wide), a 6 s gap, the label from white to
// navy.
ui::WidgetPtr genderPillV9(const std::string& label, double progress);

}  // namespace onboarding_v9

}  // namespace tessarin
