#pragma once
// The mosque radar's onboarding pages: the drawn demo (a "you" marker walks a path while two
// mosques rise from behind the ground, each with its next Asr and walking time; it plays to its
// rest frame at 0.6 of a 7.5 s loop only while the engine rests on the page, a light tap as each
// mosque starts to rise) and the question "Want Mosque Radar On?" (Yes / No stored under
// "onboardingV9MosqueRadarAnswer", a second tap of the chosen answer clears it).

#include <functional>

#include "core/duration.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingMosqueRadarPageV9 : public ui::StatefulWidget {
 public:
  static constexpr core::Duration kLoop = core::Duration::milliseconds(7500);
  static constexpr double kRest = 0.6;
  OnboardingMosqueRadarPageV9(std::function<void()> onNext, bool isSettled)
      : onNext(std::move(onNext)), isSettled(isSettled) {}
  std::function<void()> onNext;
  bool isSettled;
  std::unique_ptr<ui::StateBase> createState() const override;

  // The scene's position functions at progress t (scene units of a 200 × 104 scene).
  static double youX(double t);
  static double mosqueDepth(int mosque, double t);  // 1 (hidden, 46 below) to 0 (risen)
  static double labelOpacity(int mosque, double t);
};

class OnboardingMosqueRadarQuestionPageV9 : public ui::StatefulWidget {
 public:
  static constexpr const char* kAnswerKey = "onboardingV9MosqueRadarAnswer";
  OnboardingMosqueRadarQuestionPageV9(std::function<void()> onNext, bool isSettled)
      : onNext(std::move(onNext)), isSettled(isSettled) {}
  std::function<void()> onNext;
  bool isSettled;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
