#pragma once
// The v4 flow's home of this part; the part itself is in the onboarding kit, which every
// flow shares.
#include "tessarin/screens/onboarding_kit/pages/onboarding_orvessa_intro_page_v4.h"  // IWYU pragma: export
