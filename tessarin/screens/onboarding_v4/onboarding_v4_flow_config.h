#pragma once
// The v4 flow's home of this part; the part itself is in the onboarding kit, which every
// flow shares.
#include "tessarin/screens/onboarding_kit/storage/onboarding_v4_flow_config.h"  // IWYU pragma: export
