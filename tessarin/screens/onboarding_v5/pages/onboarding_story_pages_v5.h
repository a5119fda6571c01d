#pragma once
// The v5 flow's story and value pages: the v4 pages with the v5 option (their v5 events and
// the differences the v5 flow lists); the v5 step registry builds them under the v4 step ids.

#include <functional>

#include "ui/widgets/framework.h"

namespace tessarin {

// "salaam": no long press in any environment.
ui::WidgetPtr OnboardingSalaamPageV5(std::function<void()> onNext);
// "rating": the newer user count.
ui::WidgetPtr OnboardingRatingPageV5(std::function<void()> onNext);

}  // namespace tessarin
