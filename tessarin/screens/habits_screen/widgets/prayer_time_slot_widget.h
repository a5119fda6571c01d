#pragma once
// One prayer row of the tracker's day page: the status mark, the name and the time. A short tap
// steps the prayer unticked → completed → late → unticked; holding an unticked prayer fills a
// ring (with the tuned hold vibration) and completes it the moment the ring is full, while the
// finger is still down. The slot writes nothing: it reports each accepted change through one
// of three callbacks with the interaction that caused it, and the screen rebuilds it with the
// new status.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/timer.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/animation/animation.h"
#include "ui/foundation/color.h"
#include "ui/widgets/framework.h"

namespace tessarin {

// The gesture that changed a slot.
enum class InteractionType { tap, hold, holdCancelled, menstruationMode };
// "tap", "hold", "hold_cancelled", "menstruation_mode": the names in logs and analytics.
std::string_view interactionName(InteractionType type);
// "InteractionType.<value>".
std::string toString(InteractionType type);

namespace tracker_slot {

// The slot's three-valued status (the stored status has a fourth, excused, which enters the
// state machine as unticked).
enum class PrayerStatus { unticked, completed, late };
// 1 completed, 2 late, anything else unticked.
PrayerStatus fromInt(int64_t status);

}  // namespace tracker_slot

struct PrayerTransition {
  tracker_slot::PrayerStatus from;
  tracker_slot::PrayerStatus to;
  InteractionType interaction;
  bool isValid;
  // Applied only when it changes the status and is valid.
  bool applies() const { return isValid && to != from; }
  bool operator==(const PrayerTransition&) const = default;
};

// The fixed decision table of a slot.
class PrayerStateMachine {
 public:
  PrayerTransition getNextState(tracker_slot::PrayerStatus current, InteractionType interaction,
                                bool animationCompleted) const;
};

inline constexpr ui::Color kTrackerAccent = ZandrelColor::peach;
// The unmarked mark's border: FFDFE3E6 at 20 %.
inline constexpr ui::Color kTrackerFaintBorder{0x33DFE3E6};

class PrayerTimeSlotWidget : public ui::StatefulWidget {
 public:
  using Callback = std::function<void(InteractionType)>;
  struct Args {
    // The stored status: 0 unmarked, 1 on time, 2 late, 3 excused.
    int64_t status = 0;
    std::string prayerName;
    std::string timeText;
    // In menstruation mode also every tap's callback, with menstruationMode.
    Callback onCompleted{};
    Callback onMarkedLate{};
    Callback onUnticked{};
    // The shown day lies after today: every touch is ignored.
    bool isFutureDay = false;
    bool isMenstruationMode = false;
    ui::Key key{};
  };
  explicit PrayerTimeSlotWidget(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class PrayerTimeSlotWidgetState : public ui::State<PrayerTimeSlotWidget> {
 public:
  // The hold's progress, 0 to 1 over the tuned hold duration.
  ui::AnimationControllerPtr progressController() const { return progressController_; }
  bool isHolding() const { return isHolding_; }
  bool isHapticRunning() const { return isHapticRunning_; }
  bool holdCompleted() const { return holdCompleted_; }
  int64_t animationDurationMs() const { return animationDurationMs_; }

  void initState() override;
  void didUpdateWidget(const PrayerTimeSlotWidget& old) override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

  // The gesture handlers (touch-down, touch-up and the accessibility action, cancel).
  void handlePressStart();
  void handlePressEnd();
  void handlePressCancel();
  void startContinuousHaptic();

 private:
  bool vibrateEnabled();
  void onHoldCompleted();
  void stopHold(bool completed);
  void stopContinuousHaptic();
  void apply(const PrayerTransition& transition, InteractionType interaction, bool vibrate);
  std::string accessibilityStatus(ui::BuildContext& context) const;

  ui::AnimationControllerPtr progressController_;
  bool isHolding_ = false;
  bool isHapticRunning_ = false;
  PrayerStateMachine stateMachine_;
  bool holdCompleted_ = false;
  int64_t animationDurationMs_ = 0;
  runtime::Timer hapticStartTimer_;
  std::optional<int64_t> pressStartMicros_;
  // Where the finger went down: moving it past the touch slop cancels the press.
  std::optional<ui::Offset> pressOrigin_;
};

}  // namespace tessarin
