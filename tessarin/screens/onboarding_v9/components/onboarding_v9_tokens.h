#pragma once
// The v9 flow's home of this part; the part itself is in the onboarding kit, which every
// flow shares.
#include "tessarin/screens/onboarding_kit/onboarding_v9_tokens.h"  // IWYU pragma: export
