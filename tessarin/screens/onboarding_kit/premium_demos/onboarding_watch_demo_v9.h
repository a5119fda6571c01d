#pragma once
// The Apple Watch demo: a vector animation of a watch face, its times and names drawn as text
// layers in the app's fonts. It shows its still frame (40/631 of the file) until the file has
// been read and whenever it stops; each run loops from 0. Never mirrored. When the file cannot
// be shown, the still picture stands in and nothing animates.

#include <string>

#include "ui/painting/text_style.h"
#include "ui/widgets/framework.h"

namespace ui::raster {
struct VectorAnimationFont;
}

namespace tessarin {

class OnboardingWatchDemoV9 : public ui::StatefulWidget {
 public:
  explicit OnboardingWatchDemoV9(bool playing, ui::Key key = {}) : StatefulWidget(std::move(key)), playing(playing) {}
  bool playing;
  static constexpr double kStill = 40.0 / 631.0;
  static constexpr const char* kAsset = "assets/onboarding/apple_watch_onboarding_demo_v9.json";
  static constexpr const char* kStillPicture = "assets/onboarding/busy_schedule_apple_watch_preview.webp";
  // The style of a font the file names: weight 600 for a "bold" style (semibold too), 500 for
  // "medium", else 400, compared without case; Poppins when the family says so.
  static ui::TextStyle lottieTextStyle(const ui::raster::VectorAnimationFont& font);
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
