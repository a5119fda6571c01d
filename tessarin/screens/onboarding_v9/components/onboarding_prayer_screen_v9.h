#pragma once
// A still replica of the prayers tab for one moment of one prayer day, laid out as on a phone
// 874 points high (mock units: design value × 874/852) and clipped to the given screen. Static
// mode draws the status bar, the tab bar, the prayers screen's own day curve, the countdown as
// text and a bell per row (24-hour times always); reveal mode types the headline, flips in a
// live countdown, draws the reveal curve, raises the rows and fades the sky in last. It reads
// nothing but its inputs, the catalogue and the locale, and ignores touches.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/duration.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_reveal_curve_v9.h"
#include "tessarin/screens/onboarding_v9/components/timelapse_frame_v9.h"
#include "ui/animation/animation.h"
#include "ui/foundation/geometry.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class AppLocalizations;

struct OnboardingPrayerRevealV9 {
  // The catalogue's "It's currently <prayer> in <city>".
  std::function<std::string(const std::string& prayer, const std::string& city)> headlineText{};
  std::string city{};
  std::optional<bool> use24h{};  // none: 24-hour
  ui::AnimationPtr<double> headline{}, countdown{}, curve{};
  std::array<ui::AnimationPtr<double>, kTimelapsePrayerCount> rows{};  // the first also brings the chip and date
  ui::AnimationPtr<double> decor{};
};

class OnboardingPrayerScreenV9 : public ui::StatelessWidget {
 public:
  struct Args {
    TimelapseFrame frame;
    ui::Size screenSize{402, 800};
    ui::EdgeInsets safeInsets = ui::EdgeInsets::only(0, 62, 0, 34);
    std::optional<double> navBarBottomInset{};  // none: 34
    std::optional<OnboardingPrayerRevealV9> reveal{};
    ui::Key key{};
  };
  explicit OnboardingPrayerScreenV9(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;

  static constexpr double kPhoneHeight = 874;
  static double unit(double designValue) { return designValue * kPhoneHeight / 852; }
  static constexpr double kSafeHeight = 874 - 62 - 34;
  static constexpr double kSkyHeight = kSafeHeight * 4 / 11;
  static constexpr double kSlotHeight = kSafeHeight * 0.062;
  static constexpr double kListHeight = (kSlotHeight + 14) * 6;
  static double bodyHeight() { return kSafeHeight * 0.36 + unit(130) + kListHeight; }
};

namespace onboarding_v9 {

// The header's name: the current mark's, Duha from 15 minutes after sunrise.
std::string headerName(const AppLocalizations& l10n, const TimelapseFrame& frame);
// The sentence cut at its prayer and city: both in the headline's colour, the rest dimmed; a
// line break after the prayer only when both markers stand in order.
std::vector<HeadlineSpan> headlineSpans(const OnboardingPrayerRevealV9& reveal, const std::string& name, ui::Color dim);
// "59 mins 59 secs left", "1 hr 0 mins 0 secs left" (Arabic digits for an Arabic catalogue).
std::string liveCountdownText(const AppLocalizations& l10n, core::Duration remaining);

}  // namespace onboarding_v9

}  // namespace tessarin
