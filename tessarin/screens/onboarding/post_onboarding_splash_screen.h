#pragma once
// The post-onboarding splash, where every flow ends; it is in the onboarding kit, which the
// flows share.
#include "tessarin/screens/onboarding_kit/post_onboarding_splash_screen.h"  // IWYU pragma: export
