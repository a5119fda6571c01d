#pragma once
// The v9 invitation to add the user's mosque: a "New" tag, the looping mosques art
// ("assets/loaders/mosques_near_you.json", still at two thirds without motion), the headline
// word by word and its supporting line, then "Find My Local Mosque" (next) and "Later" (past the
// mosque page). The texts come in once the engine rests on the page; the art loops only then.

#include <functional>

#include "core/duration.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingMosqueIntroPageV9 : public ui::StatefulWidget {
 public:
  static constexpr const char* kArtAsset = "assets/loaders/mosques_near_you.json";
  static constexpr core::Duration kEntrance = core::Duration::milliseconds(2100);
  static constexpr double kStillArt = 2.0 / 3.0;
  struct Args {
    std::function<void()> next{};
    std::function<void()> later{};
    bool isSettled = false;
    ui::Key key{};
  };
  explicit OnboardingMosqueIntroPageV9(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
