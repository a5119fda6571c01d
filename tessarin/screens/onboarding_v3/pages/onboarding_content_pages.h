#pragma once
// The v3 flow's home of this part; the part itself is in the onboarding kit, which every
// flow shares.
#include "tessarin/screens/onboarding_kit/pages/onboarding_content_pages.h"  // IWYU pragma: export
