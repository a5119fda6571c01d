#pragma once
// The last page of the v3, v4, v8 and v5 flows. With a stored location it welcomes the user
// with the team's photo; "Bismillah" throws confetti and completes the onboarding (the prayer
// switches settled, "onboardingComplete" everywhere it is kept, the resume points cleared, the
// completion events, the fasting Live Activity, the watch, the shortcuts, the notifications)
// and 2 s later hands over to the post-onboarding splash. Without a location it asks the user
// to go back: no photo, no button.
//
// One completion: a press while it runs, or after it has run, is ignored; a run that fails
// frees the button.

#include <memory>
#include <optional>

#include "core/duration.h"
#include "runtime/future.h"
#include "tessarin/analytics/analytics_event.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class ConfettiController;

class OnboardingPageFinalV3 : public ui::StatefulWidget {
 public:
  explicit OnboardingPageFinalV3(AnalyticsEvent completionEvent = AnalyticsEvent::onboardingV3Completed,
                                 ui::Key key = {})
      : StatefulWidget(std::move(key)), completionEvent(completionEvent) {}
  AnalyticsEvent completionEvent;
  static constexpr core::Duration kConfetti = core::Duration::seconds(10);
  static constexpr core::Duration kHandOver = core::Duration::seconds(2);
  // "v5", "v4", else "v3".
  static const char* versionLabel(AnalyticsEvent completionEvent);
  std::unique_ptr<ui::StateBase> createState() const override;
};

class OnboardingPageFinalV3State : public ui::State<OnboardingPageFinalV3> {
 public:
  ~OnboardingPageFinalV3State() override;
  void initState() override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

  bool located() const { return latitude_ && longitude_; }
  bool running() const { return running_; }
  ConfettiController& confetti() { return *confetti_; }
  void onBismillahPressed();

  // The photo's height in the fixed-reference (foldable) mode: the photo at the width (393 at
  // most), but no taller than the room above the paragraph, and never under half its height.
  static double teamPhotoHeightOnFoldable(double maxWidth, double maxHeight, double paragraphHeight);

 private:
  runtime::Future<void> complete();
  bool v4OrV5() const;
  bool shown(const std::weak_ptr<void>& alive) const { return !alive.expired() && mounted(); }

  std::optional<double> latitude_, longitude_;
  bool running_ = false;
  bool completed_ = false;
  std::unique_ptr<ConfettiController> confetti_;
};

}  // namespace tessarin
