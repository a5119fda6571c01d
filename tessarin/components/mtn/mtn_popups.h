#pragma once
// The My Ten Nights campaign popups, each a constant view the campaign sheet shows by name:
// the Laylatul Qadr pair ("laylatulQadrPopupsDuo_2025": the three steps, the reward calculator)
// and the Ramadan pair ("ramadanDoneRightPopup": Gaza, Ramadan done right; both show the Gaza
// body). Each donation button ends its campaign and opens the partner page.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/widgets/framework.h"

namespace tessarin {

class MtnLaylatulQadrPopupMain : public ui::StatelessWidget {
 public:
  static constexpr const char* kCampaign = "laylatulQadrPopupsDuo_2025";
  MtnLaylatulQadrPopupMain() = default;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class MtnLaylatulQadrPopupCalculator : public ui::StatefulWidget {
 public:
  MtnLaylatulQadrPopupCalculator() = default;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The calculator's arithmetic. An amount is typed digits that make a whole number within 64
// bits, other than the text "0"; anything else (empty, pasted letters, too many digits) is no
// amount and the prompt shows.
std::optional<int64_t> laylatulQadrAmount(std::string_view text);
// n ÷ 10 × 29,500, × 1.25 with Gift Aid, in doubles in that order.
double laylatulQadrReward(int64_t amount, bool giftAid);
// "$" and the whole number, rounded half away from zero, with thousands separators.
std::string formatUsd(double wholeDollars);

class MtnGazaPopUpBottomSheet : public ui::StatelessWidget {
 public:
  static constexpr const char* kCampaign = "ramadanDoneRightPopup";
  MtnGazaPopUpBottomSheet() = default;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class MtnRamadanDoneRightPopUpBottomSheet : public ui::StatelessWidget {
 public:
  MtnRamadanDoneRightPopUpBottomSheet() = default;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
