#pragma once
// The v9 tracker demo (no route stop shows it): today's five prayers, the current one as a live
// card with its real window (or a demo window without a stored place), the others as rows; a
// coach tag points at the next prayer to log; the streak badge fills as the motes of each log
// land and shows 1 once all five are in. With the female flag a period switch shows how
// tracking pauses without losing the streak. Nothing is stored, no event is sent.

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "core/duration.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class PrayerTimeManager;

class OnboardingTrackerPageV9 : public ui::StatefulWidget {
 public:
  OnboardingTrackerPageV9(std::function<void()> next, bool isSettled, bool female, ui::Key key = {})
      : StatefulWidget(std::move(key)), next(std::move(next)), isSettled(isSettled), female(female) {}
  std::function<void()> next;
  bool isSettled;
  bool female;
  static constexpr int kEntranceMs = 1600;
  std::unique_ptr<ui::StateBase> createState() const override;
};

namespace onboarding_v9 {

enum class TrackerPrayer { fajr, dhuhr, asr, maghrib, isha };
enum class TrackerSetting { solo, group, mosque };
inline constexpr TrackerPrayer kTrackerPrayers[] = {TrackerPrayer::fajr, TrackerPrayer::dhuhr, TrackerPrayer::asr,
                                                    TrackerPrayer::maghrib, TrackerPrayer::isha};
inline int indexOf(TrackerPrayer p) { return static_cast<int>(p); }

// The live prayer's window.
struct LiveWindow {
  TrackerPrayer prayer = TrackerPrayer::asr;
  core::DateTime start, end;
  // Asr, ending 6,432 s from now, 68 % of it still ahead (to the millisecond).
  static LiveWindow demo(const core::DateTime& now);
  // To the start while it lies ahead, else to the end; never below zero.
  core::Duration remainingAt(const core::DateTime& t) const;
  // Whole seconds elapsed over whole seconds of length, 0..1 (0 for a window under a second).
  double fractionAt(const core::DateTime& t) const;
};
// The window of the prayer in progress at `now` from the stored place's times (before Fajr
// yesterday's Isha; between sunrise and Dhuhr the Dhuhr window ahead), or the demo window
// without a stored place, a manager or on any failure.
LiveWindow resolveLiveWindow(const OnboardingServices& services, const PrayerTimeManager* manager, const core::DateTime& now);
// "H:MM:SS".
std::string liveCountdown(core::Duration remaining);

// What the routine answer lets the live card show.
bool trackerShowsSetting(const std::optional<std::string>& routine);
bool trackerShowsBar(const std::optional<std::string>& routine);

struct CoachPlacement {
  bool above = false;
  TrackerPrayer prayer = TrackerPrayer::fajr;
  bool setting = false;
  bool operator==(const CoachPlacement&) const = default;
};

// The demo's marks, setting, period mode and streak fill, without its timers and views.
class TrackerDemo {
 public:
  explicit TrackerDemo(TrackerPrayer live, bool showSetting = true) : live_(live), showSetting_(showSetting) {}
  TrackerPrayer live() const { return live_; }
  const std::set<TrackerPrayer>& marked() const { return marked_; }
  const std::set<TrackerPrayer>& excused() const { return excused_; }
  TrackerSetting setting() const { return setting_; }
  bool settingDecided() const { return decided_; }
  bool period() const { return period_; }
  bool coachActive() const { return coachActive_; }
  double inFlight() const { return inFlight_; }

  void toggle(TrackerPrayer p);
  // Whether the setting changed (a selection click).
  bool choose(TrackerSetting s);
  void excuse(TrackerPrayer p);
  void excuseTimerFired(TrackerPrayer p);
  void activateCoach() { coachActive_ = true; }
  // On: the marks and setting kept (reduced motion excuses and marks all five at once); off:
  // the excuses dropped and the kept marks and setting back.
  void setPeriod(bool on, bool reducedMotion);
  void burstLaunched() { inFlight_ += 0.2; }
  void moteArrived();
  void clearInFlight() { inFlight_ = 0; }

  std::optional<TrackerPrayer> next() const;
  bool settingTag() const;
  std::optional<TrackerPrayer> pulsing() const;
  std::optional<CoachPlacement> placement() const;
  bool complete() const { return marked_.size() == 5 && inFlight_ < 0.001; }
  double fill() const;

 private:
  TrackerPrayer live_;
  bool showSetting_;
  std::set<TrackerPrayer> marked_, excused_, savedMarks_;
  TrackerSetting setting_ = TrackerSetting::solo, savedSetting_ = TrackerSetting::solo;
  bool decided_ = false, period_ = false, coachActive_ = false;
  double inFlight_ = 0;
};

// The excuse sequence's delays: 420 + 380 × index ms.
inline core::Duration excuseDelay(TrackerPrayer p) { return core::Duration::milliseconds(420 + 380 * indexOf(p)); }

// The marks the next tracker page opens with, and whether its period switch is on (its excuse
// sequence already run): the host's drawn views only; taken by that page.
void setTrackerPreviewMarks(const std::vector<std::string>& prayers, bool period);

class TrackerProbed {
 public:
  virtual ~TrackerProbed() = default;
  virtual const TrackerDemo& demo() const = 0;
  virtual const LiveWindow& window() const = 0;
};

}  // namespace onboarding_v9

}  // namespace tessarin
