#pragma once
// The engine of the declarative onboarding flows (v8, v9): one session over a flow's route. It
// decides which step is shown, moves between steps when a page asks at the right moment (an
// intent counts only while Resting on the sender's visit; everything else is dropped silently),
// warms the neighbouring steps' assets (never more than 250 ms), keeps the progress position,
// saves the resume point after each move and runs the completion once at a time. Every outside
// effect goes through the flow's effects object; the engine holds only state and rules.
//
// The two flows are instances of one engine: a Flow with kFullScope (v9) also gives its pages
// skipNext, claimBack, reportPage, arrival and facts, and has inner pages and back handlers.
// Loop-bound; every continuation re-checks that the engine is alive and still Preparing on the
// same visit.
//
// The member definitions are in onboarding_route_engine_impl.h, instantiated once per flow.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "core/duration.h"
#include "runtime/change_notifier.h"
#include "runtime/future.h"
#include "tessarin/screens/onboarding_kit/onboarding_route.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "ui/widgets/framework.h"

namespace tessarin::onboarding_route {

enum class Direction { forward, backward };
enum class MovePhase { mounting, sliding };

// How a visit came on screen: placed (first step or resume) or moved in one direction.
struct Arrival {
  bool moved = false;
  Direction direction = Direction::forward;
  static Arrival placed() { return {}; }
  static Arrival movedBy(Direction d) { return {true, d}; }
  bool movedBackward() const { return moved && direction == Direction::backward; }
  bool movedForward() const { return moved && direction == Direction::forward; }
  bool operator==(const Arrival&) const = default;
};

// One showing of one step; ids count from 1 per engine, a step shown again is a new visit.
template <class Flow>
struct Visit {
  int id = 0;
  typename Flow::Step step{};
  Arrival arrival;
  typename Flow::RouteFacts facts{};
  std::optional<typename Flow::Step> movedFrom{};  // the step a move came from
};
template <class Flow>
using VisitPtr = std::shared_ptr<const Visit<Flow>>;

struct Booting {};
template <class Flow>
struct Resting {
  VisitPtr<Flow> visit;
};
template <class Flow>
struct Preparing {
  VisitPtr<Flow> visit;
  bool needsEnvironment = false;  // the session facts are still awaited
};
template <class Flow>
struct Moving {
  VisitPtr<Flow> from, to;
  Direction direction = Direction::forward;
  MovePhase phase = MovePhase::mounting;
};
template <class Flow>
struct Completing {
  VisitPtr<Flow> visit;
};
template <class Flow>
using StageState = std::variant<Booting, Resting<Flow>, Preparing<Flow>, Moving<Flow>, Completing<Flow>>;

// An asset loaded ahead of a step: a vector animation or an image, by path.
struct WarmAsset {
  enum class Kind { lottie, image };
  Kind kind = Kind::lottie;
  std::string path;
  bool operator==(const WarmAsset&) const = default;
};
inline WarmAsset LottieWarm(std::string path) { return {WarmAsset::Kind::lottie, std::move(path)}; }
inline WarmAsset ImageWarm(std::string path) { return {WarmAsset::Kind::image, std::move(path)}; }

using BackHandler = std::function<void()>;

// What every page may do with the engine.
template <class Flow>
class BasicStepScope {
 public:
  virtual ~BasicStepScope() = default;
  virtual void next() = 0;
  virtual void back() = 0;
  // Resting, Preparing or Completing on this very visit.
  virtual bool isSettled() const = 0;
  // The services the flow was handed.
  virtual OnboardingServices services() const = 0;
};

// Every page also reads its visit: its arrival (with the step a move came from) and facts.
template <class Flow>
class ReadingStepScope : public BasicStepScope<Flow> {
 public:
  virtual Arrival arrival() const = 0;
  virtual std::optional<typename Flow::Step> movedFrom() const = 0;
  virtual const typename Flow::RouteFacts& facts() const = 0;
};

// v9's pages also skip, claim the back control and report inner pages.
template <class Flow>
class FullStepScope : public ReadingStepScope<Flow> {
 public:
  virtual void skipNext() = 0;
  // Stores the handler as this visit's back handler (an empty one removes it) and returns it;
  // nothing is stored once the visit has left the screen.
  virtual BackHandler claimBack(BackHandler handler) = 0;
  virtual void reportPage(int index) = 0;
};

template <class Flow>
using StepScope = std::conditional_t<Flow::kFullScope, FullStepScope<Flow>, ReadingStepScope<Flow>>;
// What a page's callbacks hold: the scope shared, so a call that comes after the visit ended
// (a dispose, a timer, an animation's end) reaches a scope that is still there and does nothing.
template <class Flow>
using ScopeHandle = std::shared_ptr<StepScope<Flow>>;

// Handed to a step's onArrive: asks for the early notifications (once they started, no more).
template <class Flow>
class ArrivalScope {
 public:
  virtual ~ArrivalScope() = default;
  virtual void scheduleEarlyNotifications() = 0;
  virtual const typename Flow::RouteFacts& facts() const = 0;
};

// One step of a step table.
template <class Flow>
struct StepSpec {
  // Callbacks capture the handle by value, never a reference to it.
  std::function<ui::WidgetPtr(ScopeHandle<Flow>)> build;
  int pageCount = 1;  // inner pages (v9)
  std::vector<WarmAsset> warm{};
  std::function<void(ArrivalScope<Flow>&)> onArrive{};  // run on a moved arrival only
};
template <class Flow>
using StepTable = std::function<StepSpec<Flow>(typename Flow::Step)>;

// Everything the engine does to the world.
template <class Flow>
class RouteEffects {
 public:
  using Step = typename Flow::Step;
  using Position = std::pair<int, int>;
  virtual ~RouteEffects() = default;
  // Yields the session facts (bounded by the effects' own waits).
  virtual runtime::Future<typename Flow::SessionFacts> environment() = 0;
  // The route facts of this moment (answers read fresh).
  virtual typename Flow::RouteFacts captureFacts(const typename Flow::SessionFacts& session) = 0;
  virtual void markFlowStarted() = 0;
  virtual std::optional<std::string> readLastStepId() = 0;
  virtual void saveLastStepId(Step step) = 0;
  virtual void trackStarted(const std::optional<std::string>& storedStep) = 0;
  virtual void trackStepViewed(Step step, Position position) = 0;
  virtual void trackStepPageViewed(Step step, int pageIndex, int pageCount) = 0;
  virtual void trackBack(Step from, Step to) = 0;
  virtual void announceStep(Position position) = 0;
  virtual runtime::Future<void> warm(std::vector<WarmAsset> assets) = 0;
  // True once the early notifications have started.
  virtual bool scheduleEarlyNotifications() = 0;
  // A crossing the walk passed (v9: the early notifications are due; v8: experiment marks).
  virtual void crossed(typename Flow::Crossing crossing) = 0;
  virtual runtime::Future<void> complete() = 0;
  // The services the flow was handed.
  virtual OnboardingServices services() const = 0;
};

// Effects that touch nothing (views, benchmarks): a session known at once, nothing stored or
// sent; a subclass gives the facts and the stored step, and the services its pages reach.
template <class Flow>
class SilentEffects : public RouteEffects<Flow> {
 public:
  using Step = typename Flow::Step;
  using Position = std::pair<int, int>;
  SilentEffects(OnboardingServices services, typename Flow::SessionFacts session,
                std::optional<std::string> storedStep = std::nullopt)
      : services_(std::move(services)), session_(session), stored_(std::move(storedStep)) {}
  runtime::Future<typename Flow::SessionFacts> environment() override { return ready(session_); }
  std::optional<std::string> readLastStepId() override { return stored_; }
  void markFlowStarted() override {}
  void saveLastStepId(Step) override {}
  void trackStarted(const std::optional<std::string>&) override {}
  void trackStepViewed(Step, Position) override {}
  void trackStepPageViewed(Step, int, int) override {}
  void trackBack(Step, Step) override {}
  void announceStep(Position) override {}
  runtime::Future<void> warm(std::vector<WarmAsset>) override { co_return; }
  bool scheduleEarlyNotifications() override { return true; }
  void crossed(typename Flow::Crossing) override {}
  runtime::Future<void> complete() override { co_return; }
  OnboardingServices services() const override { return services_; }

 private:
  static runtime::Future<typename Flow::SessionFacts> ready(typename Flow::SessionFacts s) { co_return s; }
  OnboardingServices services_;
  typename Flow::SessionFacts session_;
  std::optional<std::string> stored_;
};

template <class Flow>
class RouteEngine : public runtime::ChangeNotifier {
 public:
  using Step = typename Flow::Step;
  using Position = std::pair<int, int>;
  using Route = FlowRoute<Flow>;
  static constexpr core::Duration kWarmLimit = core::Duration::milliseconds(250);

  RouteEngine(std::shared_ptr<RouteEffects<Flow>> effects, StepTable<Flow> table);
  ~RouteEngine() override;

  void start();
  // The screen's back control: only while Resting.
  void back();
  // A new live scope for the visit.
  std::unique_ptr<FullStepScope<Flow>> scopeFor(VisitPtr<Flow> visit);
  // The incoming page had its first frame / the slide finished.
  void mounted();
  void settled();
  // Runs the completion once; a running one is shared, a failed one may be tried again.
  runtime::Future<void> complete();
  void debugRewindToStart();
  // (current inner page + 1) ÷ the step's page count (v9).
  double pageFraction(const Visit<Flow>& visit) const;
  int currentPage(const Visit<Flow>& visit) const;
  void dispose() override;

  const StageState<Flow>& state() const { return state_; }
  const std::optional<Position>& position() const { return position_; }
  const std::optional<typename Flow::SessionFacts>& sessionFacts() const { return session_; }
  bool earlyNotificationsStarted() const { return earlyStarted_; }
  const StepTable<Flow>& table() const { return table_; }
  // The visit on screen: Resting, Preparing, Completing, or the incoming one while Moving.
  VisitPtr<Flow> currentVisit() const;
  bool isSettled(const Visit<Flow>& visit) const;
  // The visit is on screen: the current one, or the one a slide moves out.
  bool isShown(const Visit<Flow>& visit) const;
  bool hasBackHandler(const Visit<Flow>& visit) const { return backHandlers_.count(visit.id) > 0; }

 protected:
  std::string debugName() const override { return "RouteEngine"; }

 private:
  enum class Intent { advance, skipNext, retreat, jump };
  class LiveScope;
  class LiveArrivalScope;
  friend class LiveScope;
  friend class LiveArrivalScope;

  void enter(StageState<Flow> next);
  void dispatch(const VisitPtr<Flow>& visit, Intent intent);
  bool preparingOn(const VisitPtr<Flow>& visit) const;
  runtime::Future<void> run(VisitPtr<Flow> visit, Intent intent);
  runtime::Future<typename Flow::SessionFacts> sessionFactsNow();
  // Advance steps 1 to 3; false when the operation must stop.
  runtime::Future<bool> awaitFacts(VisitPtr<Flow> visit);
  runtime::Future<void> advance(VisitPtr<Flow> visit, bool skip);
  runtime::Future<void> retreat(VisitPtr<Flow> visit);
  runtime::Future<void> jump(VisitPtr<Flow> visit, Step target);
  runtime::Future<void> moveTo(VisitPtr<Flow> visit, Step step, Direction direction, typename Flow::RouteFacts facts);
  runtime::Future<void> warmFor(Step step);
  runtime::Future<void> runCompletion();
  void onPlaced(const VisitPtr<Flow>& visit, const typename Flow::RouteFacts& facts);
  void reportPage(const VisitPtr<Flow>& visit, int index);
  void reportPageView(const Visit<Flow>& visit, int index);
  VisitPtr<Flow> newVisit(Step step, Arrival arrival, typename Flow::RouteFacts facts,
                          std::optional<Step> movedFrom = std::nullopt);

  std::shared_ptr<RouteEffects<Flow>> effects_;
  StepTable<Flow> table_;
  StageState<Flow> state_ = Booting{};
  std::optional<runtime::Future<typename Flow::SessionFacts>> environment_;
  std::optional<typename Flow::SessionFacts> session_;
  std::optional<Position> position_;
  int visitCounter_ = 0;
  std::map<int, BackHandler> backHandlers_;
  std::map<int, int> reportedPage_;
  std::map<int, std::set<int>> pagesViewed_;
  bool earlyStarted_ = false;
  std::optional<runtime::Future<void>> completion_;
  bool disposed_ = false;
};

}  // namespace tessarin::onboarding_route
