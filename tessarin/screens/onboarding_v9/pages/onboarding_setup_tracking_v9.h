#pragma once
// The v9 flow's home of this part; the part itself is in the onboarding kit, which every
// flow shares.
#include "tessarin/screens/onboarding_kit/pages/onboarding_setup_tracking_v9.h"  // IWYU pragma: export
