#pragma once
// The v9 prayer-times reveal: the user's day on a mock prayer screen in a phone card, revealed by
// one 5.6 s timeline with haptics (clicks under the headline, a light impact as each row lands,
// only while vibration is on), then "Continue Set Up". With mosques added, the phone pages on to
// each mosque's times, with a swipe coach once per install ("onboardingV9SwipeCoachShown"), a
// peek nudge every 4 s and the page dots, until the user drags the pages. A tap during the
// reveal skips to its end; a fast swipe in the reading direction goes back.

#include <functional>
#include <memory>

#include "core/date_time.h"
#include "runtime/timer.h"
#include "ui/animation/animation.h"
#include "ui/widgets/scroll_position.h"
#include "ui/widgets/framework.h"

namespace tessarin {

// The frame around a mock screen: the screen clipped with round top corners 8 inside a light
// translucent rim, the whole fading out at its bottom edge.
class OnboardingPhoneFrameV9 : public ui::StatelessWidget {
 public:
  explicit OnboardingPhoneFrameV9(ui::WidgetPtr child, ui::Key key = {}) : StatelessWidget(std::move(key)), child(std::move(child)) {}
  ui::WidgetPtr child;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class OnboardingPrayerTimesRevealPageV9 : public ui::StatefulWidget {
 public:
  struct Args {
    std::function<void()> next{}, back{};
    bool isSettled = false;
    std::function<core::DateTime()> clock{};  // the local time; none: the device's
    ui::Key key{};
  };
  explicit OnboardingPrayerTimesRevealPageV9(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  static constexpr int kTimelineMs = 5600;
  static constexpr double kCardWidth = 418, kCardHeight = 784, kScreenWidth = 402, kScreenHeight = 800;
  static constexpr const char* kCoachShownKey = "onboardingV9SwipeCoachShown";
  std::unique_ptr<ui::StateBase> createState() const override;
};

class OnboardingPrayerTimesRevealPageV9State : public ui::State<OnboardingPrayerTimesRevealPageV9> {
 public:
  OnboardingPrayerTimesRevealPageV9State();
  ~OnboardingPrayerTimesRevealPageV9State() override;
  void initState() override;
  void didChangeDependencies() override;
  void didUpdateWidget(const OnboardingPrayerTimesRevealPageV9& old) override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

  double timeline() const;  // 0..1
  bool coachVisible() const { return coachVisible_; }
  bool interacted() const { return interacted_; }
  size_t mosqueCount() const;
  ui::PageController& pager() { return *pager_; }

 private:
  struct Parts;
  void startIfReady();
  void onTick();
  void onStatus(ui::AnimationStatus status);
  void syncClock();
  void skipToEnd();
  void scheduleHint();
  void nudge();
  void stopHints();
  bool onScroll(ui::ScrollNotification& n);
  ui::WidgetPtr card(ui::BuildContext& context, double height);
  ui::WidgetPtr under(ui::BuildContext& context);

  std::unique_ptr<Parts> p_;
  std::unique_ptr<ui::PageController> pager_;
  size_t nextHaptic_ = 0;
  bool vibrate_ = true;
  int lastPage_ = 0;
  bool coachVisible_ = false, interacted_ = false, started_ = false, reduceMotion_ = false;
  runtime::Timer clockTimer_, hintTimer_, nudgeTimer_, coachTimer_;
  bool hintScheduled_ = false;
};

}  // namespace tessarin
