#pragma once
// The sky of one theme snapshot behind the top of the prayers screen. Its content is built once
// per look (night, Fajr, weather condition, weather on) and kept, so its animations run on
// undisturbed while the screen rebuilds; scrolling only moves it up.

#include <functional>
#include <memory>
#include <optional>

#include "runtime/change_notifier.h"
#include "tessarin/services/weather/weather_condition.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class ThemeBackgroundWidget : public ui::StatefulWidget {
 public:
  struct Args {
    bool isNight = false;
    bool showFajrTheme = false;
    std::optional<WeatherCondition> weatherCondition{};
    bool weatherOn = false;
    std::shared_ptr<runtime::ValueNotifier<double>> scrollOffset{};
    std::function<ui::WidgetPtr()> builder{};
    ui::Key key{};
  };
  explicit ThemeBackgroundWidget(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
  // The sky's box: 4/11 of the safe height plus the top inset.
  static double skyHeight(ui::Size screen, double topInset, double bottomInset);
};

}  // namespace tessarin
