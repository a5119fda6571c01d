#pragma once
// The value pages of the v4 registry and the v8 table ("privacy_upsell", "ad_free_upsell",
// "built_by_muslims_upsell", "beautiful_design_upsell", "accurate_prayer_times_upsell"): the
// shared feature page with each one's texts, picture and height, played once. The v5 flow
// builds the same page with media of its own.

#include <functional>
#include <string>

#include "ui/widgets/framework.h"

namespace tessarin {

// The page of a value step, moving on with `onNext`; null for a step that is no value page.
ui::WidgetPtr onboardingValuePageV4(const std::string& stepId, std::function<void()> onNext);

}  // namespace tessarin
