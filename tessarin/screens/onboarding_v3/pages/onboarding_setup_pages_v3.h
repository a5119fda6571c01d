#pragma once
// The v3 flow's home of this part; the part itself is in the onboarding kit, which every
// flow shares.
#include "tessarin/screens/onboarding_kit/pages/onboarding_setup_pages_v3.h"  // IWYU pragma: export
