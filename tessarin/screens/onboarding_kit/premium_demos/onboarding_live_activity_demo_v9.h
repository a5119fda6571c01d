#pragma once
// The Live Activity demo: on a dark lock screen, for five sample prayers in turn, a card slides
// up under the clock, counts down, is tapped on "LOG", turns into "Alhamdulillah! Prayer
// logged." with a tick badge, and slides away while the clock turns to the next prayer's time.
// One loop is 29,630 ms (scene time runs 1.35 times faster: 8,000 scene ms a prayer); paused or
// under reduced motion it shows Dhuhr at 2,500 scene ms. A pause keeps the story's place. The
// scene mirrors in right-to-left text; clock, countdown and the pill's row stay left to right.

#include <string>

#include "ui/widgets/framework.h"

namespace tessarin {

class OnboardingLiveActivityDemoV9 : public ui::StatefulWidget {
 public:
  explicit OnboardingLiveActivityDemoV9(bool playing, ui::Key key = {}) : StatefulWidget(std::move(key)), playing(playing) {}
  bool playing;
  static constexpr int kPrayers = 5;
  static constexpr int kBeatMs = 8000;  // scene ms a prayer
  static constexpr double kSpeed = 1.35;
  static constexpr int kLoopMs = 29630;  // round(5 × 8000 / 1.35)
  static constexpr int kStillMs = 2500;
  std::unique_ptr<ui::StateBase> createState() const override;
};

// The scene of prayer `prayer` (0 Dhuhr … 4 Fajr) at `t` scene ms into its beat, with the next
// prayer after it; the still frame is (0, 2500).
class OnboardingLiveActivitySceneV9 : public ui::StatelessWidget {
 public:
  OnboardingLiveActivitySceneV9(int prayer, double t, ui::Key key = {}) : StatelessWidget(std::move(key)), prayer(prayer), t(t) {}
  int prayer;
  double t;
  // Where a running story stands at controller value v: the prayer and the time in its beat.
  static std::pair<int, double> at(double v);
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// Hours without padding, then two-digit minutes and seconds: 9607 gives "2:40:07".
std::string onboardingLiveActivityCountdownV9(int seconds);
// What the card's countdown and progress bar show for `prayer` at scene ms `t`.
std::string onboardingLiveActivityCountdownAtV9(int prayer, double t);
double onboardingLiveActivityProgressAtV9(int prayer, double t);

}  // namespace tessarin
