#pragma once
// The v3 flow's home of this part; the part itself is in the onboarding kit, which every
// flow shares.
#include "tessarin/screens/onboarding_kit/onboarding_answer.h"  // IWYU pragma: export
