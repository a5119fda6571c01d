#pragma once
// The v9 flow's home of this part; the part itself is in the onboarding kit, which every
// flow shares.
#include "tessarin/screens/onboarding_kit/exits/onboarding_v9_exits.h"  // IWYU pragma: export
