#pragma once
// The v9 primary button: a full-width stadium 57 high with 12 of room below it (other parts
// reserve `slotHeight` for it). Coral at full opacity while enabled or loading, grey at 30 %
// and half opacity when disabled; while loading the looping tasbih loader stands in for the
// label. Only an enabled button acts: a medium haptic impact, then the action.

#include <functional>
#include <string>

#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingButtonV9 : public ui::StatelessWidget {
 public:
  struct Args {
    std::string label;
    std::function<void()> onTap{};
    bool enabled = true;
    bool loading = false;
    ui::Key key{};
  };
  explicit OnboardingButtonV9(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;

  static constexpr const char* kLoaderAsset = "assets/loaders/tasbih_day.json";
  static double height();       // 57, scaled
  static double bottomInset();  // 12, scaled
  static double slotHeight() { return height() + bottomInset(); }
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
