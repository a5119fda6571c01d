#pragma once
// The start-up splash: a dark star field with a slow twinkle and a shooting star, the wordmark
// in the middle. The stars of a size are made once (110, from a fixed seed) and kept until the
// size changes; with reduced motion nothing moves and no frames are asked for.

#include <memory>
#include <optional>
#include <vector>

#include "tessarin/widgets/frames.h"
#include "ui/widgets/framework.h"

namespace ui {
class AnimationController;
}

namespace tessarin {

// The sky of a size: 110 stars from the 64-bit sequence x -> (x * 9301 + 49297) mod 233280,
// seeded with 211, six draws per star.
std::vector<SplashStar> makeSplashStars(ui::Size size);

class ZandrelStartupSplash : public ui::StatefulWidget {
 public:
  static constexpr ui::Color kBackground{0xFF06122C};
  static constexpr const char* kWordmarkAsset = "assets/zandrel_splash.png";
  static constexpr int kStarCount = 110;
  explicit ZandrelStartupSplash(ui::Key key = {}) : StatefulWidget(std::move(key)) {}
  std::unique_ptr<ui::StateBase> createState() const override;
};

class ZandrelStartupSplashState : public ui::State<ZandrelStartupSplash> {
 public:
  void initState() override;
  void didChangeDependencies() override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

  // The cached sky for `size` (made anew when the size differs or none is cached).
  std::shared_ptr<const std::vector<SplashStar>> starsFor(ui::Size size);
  bool reducedMotion() const { return reducedMotion_; }
  const ui::AnimationController& controller() const { return *controller_; }

 private:
  std::shared_ptr<ui::AnimationController> controller_;
  std::optional<ui::Size> starSize_;
  std::shared_ptr<const std::vector<SplashStar>> stars_;
  bool reducedMotion_ = false;
};

}  // namespace tessarin
