#pragma once
// The pager the v3, v4 and v5 flows run on: one page at a time of a built flow, in the chrome of
// onboarding_pager_chrome.h, moved only by its pages' requests (and the back button). It places
// the flow (at a given step, the stored resume point or the first page), marks the flow started
// and sends its start event, carries out next, back, jumps and the testers' rewind (a request
// that comes while a move is masked is dropped), reports each page view once per window and
// saves the resume point at every page change. The page bookkeeping is the view model's.
//
// What differs between the flows is data: the table (labels, keys, events, inset, how a move
// shows, the back target's rule, the steps a next passes over) and the Flow type,
// `OnboardingPagerFlow<Direction, Storage>`: the enum the flow's definition reads the last
// move's way in, and the resume point's static store (void where none is kept).
// Loop-bound. What it hands out (the page navigation, the definition's queries) does nothing once
// the pager's scope has ended, at dispose(); its masks are bound to that scope.
//
// The member definitions are in onboarding_pager_coordinator_impl.h, instantiated once per flow.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "core/duration.h"
#include "runtime/change_notifier.h"
#include "runtime/future.h"
#include "runtime/future_utils.h"
#include "runtime/scope.h"
#include "tessarin/analytics/analytics_event.h"
#include "tessarin/screens/onboarding_kit/onboarding_flow.h"
#include "tessarin/screens/onboarding_kit/onboarding_pager_chrome.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "ui/animation/curves.h"
#include "ui/widgets/framework.h"

namespace ui {
class PageController;
}

namespace tessarin {

class OnboardingProviderV3;

// The v3 and v4 pagers' times: a neighbour slides in over kPageMove; a farther move fades out
// over kFadeOut, waits two frames and fades in over kFadeIn. A page view counts once per
// kViewDedup.
struct OnboardingSlidingPagerTimes {
  static constexpr core::Duration kPageMove = core::Duration::milliseconds(300);
  static constexpr core::Duration kFadeOut = core::Duration::milliseconds(90);
  static constexpr core::Duration kFrame = core::Duration::milliseconds(16);
  static constexpr core::Duration kFadeIn = core::Duration::milliseconds(140);
  static constexpr core::Duration kViewDedup = core::Duration::milliseconds(500);
};

// The v5 pager's: every move masked, kTransitionHalf out and kTransitionHalf in, the pages
// shifted kTransitionShift widths; a page view counts once per kViewDedup.
struct OnboardingMaskedPagerTimes {
  static constexpr core::Duration kTransitionHalf = core::Duration::milliseconds(150);
  static constexpr core::Duration kViewDedup = core::Duration::milliseconds(500);
  static constexpr double kTransitionShift = 0.35;
};

// One phase of a mask: what the page area becomes, then how long it holds.
struct OnboardingPagerMaskPhase {
  bool jumpFirst = false;                   // the pager jumps to the target as the phase begins
  std::optional<double> opacity{};          // none: as it is
  std::optional<double> shift{};            // in widths, toward the travel; none: as it is
  std::optional<core::Duration> animate{};  // the area's animation from here on; none: as it is
  ui::CurvePtr curve{};                     // none: as it is
  std::optional<core::Duration> hold{};     // none: to the end of the frame
};

// How the pager's moves show.
struct OnboardingPagerMoves {
  bool slidesNeighbours = false;  // a neighbour slides in; else every move is masked
  core::Duration slide{};
  std::vector<OnboardingPagerMaskPhase> mask;
  core::Duration animate{};  // the area's animation until a phase changes it
};
// The v3 and v4 pagers': the slide, and behind a farther move the pages fade out shifting 5 %
// toward the travel, the jump, a frame, the pages placed 5 % on the other side, a frame, then
// back in (about 262 ms).
OnboardingPagerMoves onboardingSlidingPagerMoves();
// The v5 pager's: every move masked, half out (fading, sliding the shift against the travel),
// the jump with the pages placed the shift on the other side, a frame, half in (300 ms and a
// frame).
OnboardingPagerMoves onboardingMaskedPagerMoves();

// What one flow's pager is, as data.
struct OnboardingPagerTable {
  struct Names {
    std::string version;        // the answer store's ("v3", ...); the pages' label is "onboarding_v3", ...
    std::string generationKey;  // the flow's own start mark: "hasCompletedOnboardingV3", ...
  } names;
  struct Events {
    AnalyticsEvent started;
    AnalyticsEvent stepViewed;
  } events;
  OnboardingPagerMoves moves;
  bool startedTellsResume = true;  // "resumed" (and "resumed_step_id") with the start event
  double topInset = 52;            // design value, above the pages
  core::Duration viewDedup = OnboardingSlidingPagerTimes::kViewDedup;
  bool backStopsAtTarget = false;      // a back target ends back even when the jump there fails
  bool rebuildsOnModelChange = false;  // every change of the view model rebuilds the screen
  // Whether a step is shown, asked over the services the pager was handed; none: every step.
  std::function<bool(const OnboardingServices&, const std::string& stepId)> visible{};
  // After a next that passed over hidden steps, with the page left and the page entered.
  std::function<void(const OnboardingServices&, const OnboardingViewModel&, int from, int to)> passedOver{};
};

// The way of the last move, for a flow whose definition reads none.
enum class OnboardingPagerDirection { forward, backward };

// The Flow type: the enum the definition reads the last move's way in, the resume point's store.
template <class D, class S = void>
struct OnboardingPagerFlow {
  using Direction = D;
  using Storage = S;
};

// What the host and the tests read of any of these pagers on screen.
struct OnboardingPagerReport {
  std::string step;
  int index = 0;
  int count = 0;
  bool transitioning = false;
  double page = 0;     // the pager's position, in pages (between two while sliding)
  double opacity = 1;  // the page area's, as last set
  double offset = 0;   // the page area's slide, in widths, as last set
};

template <class Flow>
class PagerCoordinator {
 public:
  using Direction = typename Flow::Direction;
  using Storage = typename Flow::Storage;
  static constexpr bool kKeepsResumePoint = !std::is_void_v<Storage>;

  // `state` owns the pager and is its screen: its element, ticker and rebuilds.
  PagerCoordinator(ui::StateBase& state, OnboardingPagerTable table);
  ~PagerCoordinator();
  PagerCoordinator(const PagerCoordinator&) = delete;
  PagerCoordinator& operator=(const PagerCoordinator&) = delete;

  // What the flow's definition is built with.
  std::function<ui::BuildContext*()> screen() const;  // none once the pager ended
  // True once started while the step with `id` is the current page.
  std::function<bool(const std::string&)> isCurrentStep() const;
  std::function<Direction()> lastDirection() const;  // forward until a move
  // The step the last move left, while it is in the flow.
  std::function<std::optional<std::string>()> lastSourceStepId() const;

  // The definition `create(screen, isCurrentStep, lastDirection, lastSourceStepId, options)` builds.
  template <class Create, class Options>
  auto define(Create create, Options options) const {
    return create(screen(), isCurrentStep(), lastDirection(), lastSourceStepId(), std::move(options));
  }

  // Shows the built flow: at `startAt` when it is in it (the resume point then unread), else at
  // the stored resume point, else on the first page; marks the flow started, sends the start
  // event and the first page's view. The start page is not entered.
  void start(OnboardingFlowDefinition definition, const std::optional<std::string>& startAt = std::nullopt);
  ui::WidgetPtr build();
  void dispose();

  bool loading() const { return !started_; }
  const std::string& screenLabel() const { return screen_; }
  // Each of these once started.
  const OnboardingViewModel& model() const { return *model_; }
  bool transitioning() const { return transitioning_; }
  double page() const;  // the pager's position, in pages (between two while sliding)
  OnboardingPagerReport report() const;
  double progress() const;
  // What each page is given; every call after the pager ended does nothing.
  OnboardingNavigation navigation();
  // Moves as a page's jump does; false while loading.
  bool jumpTo(const std::string& id);

  // The masks are member coroutines, bound to this scope: none resumes after dispose().
  std::weak_ptr<void> coroutineToken() { return scope_.token(); }

 private:
  bool live(const std::weak_ptr<void>& alive) const { return !alive.expired() && state_.mounted(); }
  void pageChanged(int page);
  void record(int from, int to);
  // Records a move from `from` to the shown neighbour `target` and makes it with `step`: the page
  // it made, none when there is no target or the view model made none.
  std::optional<int> stepFrom(int from, std::optional<int> target,
                              std::optional<int> (OnboardingViewModel::*step)());
  void next();
  void back();
  bool jump(const std::string& id);
  void rewindToStart();
  void moveTo(int target, int from, const char* what);
  runtime::Future<void> mask(int target, int from);
  void show(const OnboardingPagerMaskPhase& phase, double sign);
  void trackStep(int index);
  std::string context(const char* what) const;

  ui::StateBase& state_;
  const OnboardingPagerTable table_;
  const std::string screen_;
  std::shared_ptr<OnboardingViewModel> model_;
  std::unique_ptr<ui::PageController> controller_;
  std::unique_ptr<OnboardingProgressAnimator> animator_;
  std::optional<runtime::ChangeNotifier::ListenerId> listening_;
  // The screen's, and the answer store over them, once it starts.
  OnboardingServices services_;
  std::shared_ptr<OnboardingProviderV3> answers_;
  bool started_ = false;
  bool transitioning_ = false;
  double opacity_ = 1;
  double offset_ = 0;
  core::Duration duration_;
  ui::CurvePtr curve_ = ui::Curves::easeInOut;
  Direction direction_ = Direction::forward;
  std::optional<int> lastSource_;
  OnboardingViewDedup viewed_;
  runtime::Scope scope_;  // last: it ends before the members its callbacks use
};

// A pager screen's state: it owns its flow's PagerCoordinator over the flow's table, shows it,
// ends it at dispose and is the pager on screen (the last one started) for the host's and the
// tests' reads. `Self` gives its `report()` (an optional) and `runtime::Future<void>
// initialize()`, which builds the flow and starts the pager (a member coroutine, so it stands
// down if the screen goes meanwhile).
template <class Widget, class Flow, class Self>
class PagerCoordinatorState : public ui::State<Widget> {
 public:
  explicit PagerCoordinatorState(OnboardingPagerTable table) : pager_(*this, std::move(table)) {}

  void initState() override {
    shown_ = self();
    runtime::unawaited(self()->initialize(), pager_.screenLabel() + " start");
  }
  void dispose() override {
    if (shown_ == self()) shown_ = nullptr;
    pager_.dispose();
  }
  ui::WidgetPtr build(ui::BuildContext&) override { return pager_.build(); }

  static Self* shown() { return shown_; }
  // The report of the pager on screen; none when no pager is shown.
  static auto shownReport() { return shown_ ? shown_->report() : decltype(shown_->report()){}; }

 protected:
  PagerCoordinator<Flow> pager_;

 private:
  Self* self() { return static_cast<Self*>(this); }
  static inline Self* shown_ = nullptr;
};

}  // namespace tessarin
