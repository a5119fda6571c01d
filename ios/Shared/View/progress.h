#pragma once
// Progress views: a value out of a total, or the share of a time interval at the
// environment's moment (counting down: the part still to run), drawn as the system's linear
// bar, its circular ring (from the top, clockwise), or by a style of the caller's, which is
// given the completed fraction (none when there is no value).

#include <functional>
#include <optional>

#include "core/date_time.h"
#include "ui/foundation/color.h"
#include "ui/widgets/framework.h"

namespace ios::view {

enum class ProgressViewStyle { linear, circular };
using ProgressStyleBuilder = std::function<ui::WidgetPtr(std::optional<double> fraction)>;

class ProgressView : public ui::StatelessWidget {
 public:
  struct Args {
    std::optional<double> value{};
    double total = 1;
    ProgressViewStyle style = ProgressViewStyle::linear;
    ProgressStyleBuilder custom{};  // wins over `style`
    std::optional<ui::Color> tint{};  // the filled part (else the foreground)
    ui::Key key{};
  };
  explicit ProgressView(Args a) : StatelessWidget(a.key), args(std::move(a)) {}

  // The share of [lower, upper] passed at the environment's moment, or still to run when
  // counting down.
  struct TimerInterval {
    core::DateTime lower, upper;
    bool countsDown = false;
  };
  ProgressView(TimerInterval interval, Args a) : StatelessWidget(a.key), args(std::move(a)), interval(interval) {}

  Args args;
  std::optional<TimerInterval> interval;
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  // The fraction of a value out of a total, within 0..1 (none without a value or a total).
  static std::optional<double> fraction(std::optional<double> value, double total);
  static double fraction(const TimerInterval& interval, const core::DateTime& now);
};

// The system's circular ring: its width for a diameter.
double circularProgressLineWidth(double diameter);

}  // namespace ios::view
