#pragma once
// The value steps the v4 registry and the v8 table share, as a user sees them in English: the
// title, the picture and its design height.

namespace tessarin::testing {

struct ValuePageRow {
  const char* id;
  const char* title;
  const char* asset;
  double height;
  bool warmed;  // the v8 table loads the picture ahead
};

inline constexpr ValuePageRow kValuePageRows[] = {
    {"privacy_upsell", "Your privacy, first", "assets/onboarding/privacy_graphic.webp", 280, false},
    {"ad_free_upsell", "No ads. Ever.", "assets/onboarding/ads_free.webp", 340, true},
    {"built_by_muslims_upsell", "Built by Muslims", "assets/onboarding/zandrel_team_flags.webp", 380, true},
    {"beautiful_design_upsell", "Beautifully designed", "assets/onboarding/beautiful_design_example.webp", 385, true},
    {"accurate_prayer_times_upsell", "Accurate prayer times", "assets/onboarding/arrow_bullseye.webp", 375, true},
};

}  // namespace tessarin::testing
