#pragma once
// The top of the prayers screen: the current prayer's name in large type (CurrentPrayerTextWidget)
// and the count to the next prayer (PrayerPageCountdown, redrawn every second, read as one node
// by PrayerCountdownSemantics).

#include <optional>
#include <string>

#include "core/date_time.h"
#include "runtime/timer.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/foundation/color.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class CurrentPrayerTextWidget : public ui::StatelessWidget {
 public:
  struct Args {
    bool isTablet = false;
    ui::Color color = ZandrelColor::navy;
    ui::Key key{};
  };
  explicit CurrentPrayerTextWidget(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class PrayerCountdownSemantics : public ui::StatelessWidget {
 public:
  PrayerCountdownSemantics(std::string label, std::string value, ui::WidgetPtr child)
      : StatelessWidget(ui::Key("prayer-page-countdown-semantics")), label(std::move(label)), value(std::move(value)),
        child(std::move(child)) {}
  std::string label, value;
  ui::WidgetPtr child;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class PrayerPageCountdown : public ui::StatefulWidget {
 public:
  struct Args {
    bool isNight = false;
    bool fajrTheme = false;
    ui::Color textColor = ZandrelColor::sheetNavy;
    std::optional<ui::Color> containerColor{};
    ui::Key key{};
  };
  explicit PrayerPageCountdown(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
  // The partner badge shows before this local moment only.
  static core::DateTime partnerBadgeEnd() { return core::DateTime::local(2023, 4, 20, 18, 0); }
};

}  // namespace tessarin
