#pragma once
// The v5 flow's home of this part; the part itself is in the onboarding kit, which every
// flow shares.
#include "tessarin/screens/onboarding_kit/storage/onboarding_v5_progress_storage.h"  // IWYU pragma: export
