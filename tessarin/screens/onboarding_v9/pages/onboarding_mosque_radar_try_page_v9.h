#pragma once
// The mosque radar to try on a mock phone: the user's prayer screen for the present moment with a
// glowing start edge and, 900 ms after the page first settles, a floating hint; swiping (or a tap
// on either) reveals the radar screen, where the radar searches until the nearby search around the
// stored position (central London without one) has ended, plays its found sequence and hands over
// to the nearest mosque's timetable. A failed or empty search leaves the radar. A fast swipe in
// the reading direction outside the phone goes back. It stores nothing.

#include <functional>
#include <memory>
#include <optional>

#include "core/date_time.h"
#include "runtime/timer.h"
#include "tessarin/services/masjid/masjid_records.h"
#include "ui/widgets/framework.h"
#include "ui/widgets/scroll_position.h"

namespace tessarin {

class OnboardingMosqueRadarTryPageV9 : public ui::StatefulWidget {
 public:
  struct Args {
    std::function<void()> onNext{}, onBack{};
    bool isSettled = false;
    std::function<core::DateTime()> clock{};  // the local time; none: the device's
    bool startOpened = false;                 // the radar screen in view from the start (the host's view)
    ui::Key key{};
  };
  explicit OnboardingMosqueRadarTryPageV9(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  static constexpr double kDefaultLatitude = 51.509865, kDefaultLongitude = -0.118092;
  static constexpr core::Duration kSearchTimeout = core::Duration::seconds(10);
  static constexpr core::Duration kHintDelay = core::Duration::milliseconds(900);
  static constexpr double kNudge = 36;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class OnboardingMosqueRadarTryPageV9State : public ui::State<OnboardingMosqueRadarTryPageV9> {
 public:
  OnboardingMosqueRadarTryPageV9State();
  ~OnboardingMosqueRadarTryPageV9State() override;
  void initState() override;
  void didChangeDependencies() override;
  void didUpdateWidget(const OnboardingMosqueRadarTryPageV9& old) override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

  bool opened() const { return opened_; }
  bool searched() const { return searched_; }
  bool radarDone() const { return radarDone_; }
  bool hintShown() const { return hintShown_; }
  const std::optional<MasjidSummary>& nearest() const { return nearest_; }
  ui::PageController& pager() { return *pages_; }

 private:
  struct Parts;
  void search();
  void syncStep();
  void nudge();
  void onPageChanged(int page);
  void open();
  ui::WidgetPtr phoneArea(ui::BuildContext& context, double width, double height);

  std::unique_ptr<Parts> p_;
  std::unique_ptr<ui::PageController> pages_;
  std::optional<MasjidSummary> nearest_;
  bool vibrate_ = true, reduceMotion_ = false, opened_ = false, searched_ = false, radarDone_ = false, hintShown_ = false;
  bool use24h_ = false, hintStarted_ = false;
  runtime::Timer hintTimer_, ticker_;
};

}  // namespace tessarin
