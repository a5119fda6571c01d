#pragma once
// The v9 madhab page: which Asr time the user follows, on today's day curve with both Asr times
// marked, zoomed onto the afternoon once the page has settled. A choice is applied to the
// prayer-time settings at once ("earlierAsrTime") and stored as the v4 answer
// ("onboarding_v4_madhab"); Next without a choice records the default, its writes 350 ms later.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/date_time.h"
#include "core/duration.h"
#include "mirvex/src/calculation_parameters.h"
#include "tessarin/screens/onboarding_v9/components/timelapse_frame_v9.h"
#include "ui/foundation/geometry.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class PrayerTimeManager;

namespace onboarding_v9 {

enum class AsrChoice { earlier, later, unsure };

// The v4 answers: "Earlier Asr Time - Shafi’i, Maliki & Hanbali", "Later Asr Time - Hanafi",
// "I’m not sure".
std::string_view storedAnswer(AsrChoice choice);
// "earlier_asr", "later_asr", "not_sure".
std::string_view analyticsValue(AsrChoice choice);
inline mirvex::Madhab madhabOf(AsrChoice c) { return c == AsrChoice::later ? mirvex::Madhab::hanafi : mirvex::Madhab::shafi; }
inline bool onEarlierSide(AsrChoice c) { return c != AsrChoice::later; }
std::optional<AsrChoice> asrChoiceFromStoredAnswer(std::string_view text);

// Today's Asr at the manager's place, the earlier (shafi) first; none when both coordinates are
// 0, or where a madhab has no Asr there today (far north or south, the Sun low at noon).
std::optional<std::pair<core::DateTime, core::DateTime>> placeAsrTimes(const PrayerTimeManager& manager);
// London's today with the user's angles, the sample the page shows without the place's.
std::pair<core::DateTime, core::DateTime> londonAsrTimes(const PrayerTimeManager& manager);
// The place's, else London's.
std::pair<core::DateTime, core::DateTime> todaysAsrTimes(const PrayerTimeManager& manager);

// A scale and an offset over the curve's canvas.
struct AsrZoomView {
  double scale = 1;
  ui::Offset offset{};
  ui::Offset map(ui::Offset p) const { return {p.dx * scale + offset.dx, p.dy * scale + offset.dy}; }
  double mapX(double x) const { return x * scale + offset.dx; }
  AsrZoomView lerp(const AsrZoomView& target, double t) const {
    return {1 + (target.scale - 1) * t, {target.offset.dx * t, target.offset.dy * t}};
  }
};

struct AsrDotTarget {
  ui::Offset point;
  TimelapsePrayer prayer;
};

// The minute of the day of a time's local fields (seconds as a fraction).
double asrMinuteOf(const core::DateTime& t);
// The seven dots in canvas pixels: Fajr, sunrise, Dhuhr, the earlier and the later Asr, Maghrib,
// Isha.
std::vector<AsrDotTarget> asrDotTargets(const TimelapseDay& day, double earlierMinute, double laterMinute, ui::Size canvas);
// The point on the day arc of a minute of the day (counted on from sunrise).
ui::Offset asrCurvePoint(const TimelapseDay& day, double minute, ui::Size canvas);
// The view that frames Dhuhr, both Asr dots and Maghrib in a band `bandHeight` high.
AsrZoomView asrZoomTarget(const std::vector<AsrDotTarget>& targets, ui::Size canvas, double bandHeight);
// The nearest of the (mapped) points within 22 pixels of `p`; on a tie the later one.
std::optional<size_t> nearestAsrDot(const std::vector<ui::Offset>& points, ui::Offset p);

inline constexpr double kAsrHeadroom = 94;
inline constexpr double kAsrDotReach = 22;

}  // namespace onboarding_v9

class OnboardingMadhabPageV9 : public ui::StatefulWidget {
 public:
  OnboardingMadhabPageV9(std::function<void()> next, bool isSettled, ui::Key key = {})
      : StatefulWidget(std::move(key)), next(std::move(next)), isSettled(isSettled) {}
  std::function<void()> next;
  bool isSettled;

  static constexpr core::Duration kDefaultsDelay = core::Duration::milliseconds(350);
  static constexpr core::Duration kZoomDelay = core::Duration::milliseconds(600);
  static constexpr core::Duration kNameShown = core::Duration::milliseconds(2500);
  std::unique_ptr<ui::StateBase> createState() const override;
};

namespace onboarding_v9 {

// The band of the day curve above the cards: the curve fades in on landing, zooms once 600 ms
// after the settled entrance, the moving Asr dot travels between the two times, and a tapped
// dot shows its name for 2,500 ms. Taps reach it from 94 pixels above the band.
class AsrCurve : public ui::StatefulWidget {
 public:
  struct Args {
    TimelapseDay day{};
    std::pair<core::DateTime, core::DateTime> asr{};
    bool earlierSelected = true;
    bool allowZoom = false;
    std::function<void(bool earlier)> onAsrTapped{};
    std::function<std::string(const core::DateTime&)> formatTime{};
  };
  explicit AsrCurve(Args a, ui::Key key = {}) : StatefulWidget(std::move(key)), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class AsrCurveState : public ui::State<AsrCurve> {
 public:
  ~AsrCurveState() override;
  void initState() override;
  void didChangeDependencies() override;
  void didUpdateWidget(const AsrCurve& old) override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

  double entrance() const;
  double zoom() const;
  const AsrZoomView& view() const { return view_; }
  std::optional<TimelapsePrayer> namedDot() const;
  bool nameVisible() const { return nameVisible_; }
  double movingMinute() const;
  // Canvas pixels to the band's local pixels.
  ui::Offset canvasOffset() const { return canvasOffset_; }
  // Where a dot stands now, in the band's local pixels.
  ui::Offset dotInBand(size_t index) const;

 private:
  struct Impl;
  void scheduleZoom();
  void handleTapUp(ui::Offset global);
  void hideName();
  std::unique_ptr<Impl> impl_;
  AsrZoomView view_{};
  bool nameVisible_ = false;
  std::optional<size_t> nameIndex_;
  ui::Offset canvasOffset_{};
  ui::Size canvasSize_{};
};

}  // namespace onboarding_v9

}  // namespace tessarin
