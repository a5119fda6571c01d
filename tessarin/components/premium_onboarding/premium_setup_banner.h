#pragma once
// The prayers screen's invitation to finish setting up: shown while the tour flag is on, the
// banner was never closed, the tour was not completed and the cached set-up state is not
// complete (unknown before the tour's first evaluation, so it shows). Its tap opens the tour on
// demand; its close button hides it for good. Loop-bound.

#include <functional>

#include "tessarin/utils/zandrel_colors.h"
#include "ui/foundation/color.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class BannerStateManager;

struct PremiumSetupBannerPolicy {
  static bool shouldShow(const BannerStateManager& banners);
};

class PremiumSetupBanner : public ui::StatelessWidget {
 public:
  static constexpr ui::Color kDayFill = ZandrelColor::navy;
  static constexpr double kHeight = 90;  // design points
  static constexpr const char* kImage = "assets/banners/premium_present.png";
  struct Args {
    bool isNight = false;
    std::function<void()> onTap{}, onDismiss{};
    ui::Key key{};
  };
  explicit PremiumSetupBanner(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// What the prayers screen does with the banner: the first showing reported once, a tap (ignored
// while one is handled or the tour is open) opens the tour and re-checks afterwards, the close
// reports and dismisses. `recheck` runs after the tour closed.
class PremiumSetupBannerSlot : public ui::StatefulWidget {
 public:
  struct Args {
    bool isNight = false;
    std::function<void()> recheck{};
    ui::Key key{};
  };
  explicit PremiumSetupBannerSlot(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
