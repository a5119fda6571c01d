/*
 * Runs one onboarding flow as a state machine in state_: booting, resting, preparing, moving and
 * resting again, or completing. A page's request enters through dispatch, which takes it only from
 * the resting visit; run then waits for the session facts, captures fresh route facts, asks Route
 * where to go and ends in moveTo or complete. The host finishes a move by calling mounted and then
 * settled, in that order. After settling, onPlaced reports the step and warms its neighbours. Work
 * resumed after a wait checks the state again, since the engine may have been disposed meanwhile.
 */
#pragma once
// The engine's member definitions; included by one source file per flow, which instantiates
// RouteEngine for it.

#include <exception>

#include "runtime/future_utils.h"
#include "runtime/scope.h"
#include "tessarin/screens/onboarding_kit/onboarding_route_engine.h"

namespace tessarin::onboarding_route {

// Pairs a raw engine pointer with a weak lifetime token and shares ownership of the visit, so
// arrival, movedFrom and facts still answer once the engine is gone.
template <class Flow>
class RouteEngine<Flow>::LiveScope final : public FullStepScope<Flow> {
 public:
  // The services are the flow's, kept so that a late call after the engine still reaches them.
  LiveScope(RouteEngine& engine, VisitPtr<Flow> visit)
      : engine_(&engine),
        alive_(engine.lifetime()),
        visit_(std::move(visit)),
        services_(engine.effects_->services()) {}
  void next() override {
    if (auto* e = live()) e->dispatch(visit_, Intent::advance);
  }
  void back() override {
    if (auto* e = live()) e->dispatch(visit_, Intent::retreat);
  }
  bool isSettled() const override {
    auto* e = live();
    return e && e->isSettled(*visit_);
  }
  void skipNext() override {
    if (auto* e = live()) e->dispatch(visit_, Intent::skipNext);
  }
  // An empty handler drops the claim even when the visit has left the screen. The handler is
  // returned whether or not it was registered, so the result does not tell if the claim took hold.
  BackHandler claimBack(BackHandler handler) override {
    if (auto* e = live()) {
      if (!handler) {
        e->backHandlers_.erase(visit_->id);
      } else if (e->isShown(*visit_)) {
        // A visit that has left the screen (a late timer of its page) claims nothing.
        e->backHandlers_[visit_->id] = handler;
      }
    }
    return handler;
  }
  void reportPage(int index) override {
    if (auto* e = live(); e && e->isShown(*visit_)) e->reportPage(visit_, index);
  }
  Arrival arrival() const override { return visit_->arrival; }
  std::optional<typename Flow::Step> movedFrom() const override { return visit_->movedFrom; }
  const typename Flow::RouteFacts& facts() const override { return visit_->facts; }
  OnboardingServices services() const override { return services_; }

 private:
  // The token is tested first because engine_ may dangle once it has expired. An engine that is
  // disposed but still exists also gives null, and isSettled then answers false.
  RouteEngine* live() const { return alive_.expired() || engine_->disposed_ ? nullptr : engine_; }
  RouteEngine* engine_;
  std::weak_ptr<void> alive_;
  VisitPtr<Flow> visit_;
  OnboardingServices services_;
};

// Lives on onPlaced's stack for one onArrive call, hence the plain engine reference; a hook must
// not keep it.
template <class Flow>
class RouteEngine<Flow>::LiveArrivalScope final : public ArrivalScope<Flow> {
 public:
  LiveArrivalScope(RouteEngine& engine, VisitPtr<Flow> visit) : engine_(engine), visit_(std::move(visit)) {}
  void scheduleEarlyNotifications() override {
    if (engine_.disposed_ || engine_.earlyStarted_) return;
    // A result that tests false leaves the request open for a later arrival.
    engine_.earlyStarted_ = engine_.effects_->scheduleEarlyNotifications();
  }
  const typename Flow::RouteFacts& facts() const override { return visit_->facts; }

 private:
  RouteEngine& engine_;
  VisitPtr<Flow> visit_;
};

namespace detail {
// An environment that failed leaves the session waiting (the effects bound their own waits).
template <class T>
bool reportedFailure(const runtime::Future<T>& f) {
  // True means the error went to the current loop, if there is one, and the caller must return
  // before it calls get() on the future.
  auto e = f.errorOrNull();
  if (!e) return false;
  if (auto* loop = runtime::Loop::currentOrNull()) loop->reportError(e, "onboarding environment");
  return true;
}
}  // namespace detail

template <class Flow>
RouteEngine<Flow>::RouteEngine(std::shared_ptr<RouteEffects<Flow>> effects, StepTable<Flow> table)
    : effects_(std::move(effects)), table_(std::move(table)) {}

template <class Flow>
RouteEngine<Flow>::~RouteEngine() {
  if (!disposed_) dispose();
}

template <class Flow>
void RouteEngine<Flow>::dispose() {
  disposed_ = true;
  runtime::ChangeNotifier::dispose();
}

template <class Flow>
void RouteEngine<Flow>::enter(StageState<Flow> next) {
  // Overwrites the old state, so a pointer from get_if into state_ must not be relied on
  // afterwards; callers copy the visit out first.
  state_ = std::move(next);
  if (!disposed_) notifyListeners();
}

template <class Flow>
VisitPtr<Flow> RouteEngine<Flow>::newVisit(Step step, Arrival arrival, typename Flow::RouteFacts facts,
                                           std::optional<Step> movedFrom) {
  auto v = std::make_shared<Visit<Flow>>();
  // Ids are not reused: a step shown a second time gets a new id and so starts without the old
  // back handler or reported page.
  v->id = ++visitCounter_;
  v->step = step;
  v->arrival = arrival;
  v->facts = std::move(facts);
  v->movedFrom = movedFrom;
  return v;
}

template <class Flow>
void RouteEngine<Flow>::start() {
  // environment_ doubles as the mark that start has run, so a second call throws before it touches
  // the effects.
  if (environment_) throw core::StateError("The onboarding engine was started twice");
  environment_ = effects_->environment();
  effects_->markFlowStarted();
  const auto stored = effects_->readLastStepId();
  effects_->trackStarted(stored);
  const auto step = Flow::parse(stored);
  if (!step) {
    // A fresh start shows its first page at once, on facts that stand in until the session's.
    auto visit = newVisit(Flow::firstStep(), Arrival::placed(), Flow::placeholder());
    enter(Resting<Flow>{visit});
    scope().onComplete(*environment_, [this, visit](const runtime::Future<typename Flow::SessionFacts>& f) {
      if (disposed_ || detail::reportedFailure(f)) return;
      session_ = f.get();
      onPlaced(visit, effects_->captureFacts(*session_));
    });
    return;
  }
  // A resumed flow stays in Booting until the facts arrive, because resumeAt needs them to choose
  // the step.
  scope().onComplete(*environment_, [this, resume = *step](const runtime::Future<typename Flow::SessionFacts>& f) {
    if (disposed_ || detail::reportedFailure(f)) return;
    session_ = f.get();
    auto facts = effects_->captureFacts(*session_);
    const Route route(facts);
    auto visit = newVisit(route.resumeAt(resume), Arrival::placed(), facts);
    // Set before enter so that listeners see step and position change together; onPlaced then
    // finds the position equal and does not notify again.
    position_ = route.legacyPosition(visit->step);
    enter(Resting<Flow>{visit});
    onPlaced(visit, facts);
  });
}

// During a move the target counts as current from the mounting phase on. Null while booting.
template <class Flow>
VisitPtr<Flow> RouteEngine<Flow>::currentVisit() const {
  return std::visit(
      [](const auto& s) -> VisitPtr<Flow> {
        using S = std::decay_t<decltype(s)>;
        if constexpr (std::is_same_v<S, Booting>) {
          return nullptr;
        } else if constexpr (std::is_same_v<S, Moving<Flow>>) {
          return s.to;
        } else {
          return s.visit;
        }
      },
      state_);
}

// Preparing and Completing still count as settled, so a page does not see the value flip while its
// own request is being worked on.
template <class Flow>
bool RouteEngine<Flow>::isSettled(const Visit<Flow>& visit) const {
  if (std::holds_alternative<Booting>(state_) || std::holds_alternative<Moving<Flow>>(state_)) return false;
  auto v = currentVisit();
  return v && v->id == visit.id;
}

// Unlike isSettled, this holds for both visits of a move, so the outgoing and the incoming page
// may each report pages or claim back.
template <class Flow>
bool RouteEngine<Flow>::isShown(const Visit<Flow>& visit) const {
  if (auto* m = std::get_if<Moving<Flow>>(&state_); m && m->from->id == visit.id) return true;
  auto v = currentVisit();
  return v && v->id == visit.id;
}

template <class Flow>
bool RouteEngine<Flow>::preparingOn(const VisitPtr<Flow>& visit) const {
  auto* p = std::get_if<Preparing<Flow>>(&state_);
  return !disposed_ && p && p->visit == visit;
}

template <class Flow>
std::unique_ptr<FullStepScope<Flow>> RouteEngine<Flow>::scopeFor(VisitPtr<Flow> visit) {
  return std::make_unique<LiveScope>(*this, std::move(visit));
}

template <class Flow>
void RouteEngine<Flow>::dispatch(const VisitPtr<Flow>& sender, Intent intent) {
  auto* resting = std::get_if<Resting<Flow>>(&state_);
  if (disposed_ || !resting || resting->visit->id != sender->id) return;
  auto visit = resting->visit;
  // Entered before run starts, so a second tap finds no Resting state and is dropped. The flag is
  // true while no session is known; awaitFacts clears it.
  enter(Preparing<Flow>{visit, !session_.has_value()});
  runtime::unawaited(run(visit, intent), "onboarding step");
}

template <class Flow>
runtime::Future<void> RouteEngine<Flow>::run(VisitPtr<Flow> visit, Intent intent) {
  // On failure only a visit still in Preparing goes back to Resting: runCompletion restores its
  // own state, and a state entered since must not be overwritten.
  try {
    switch (intent) {
      case Intent::advance:
        co_await scope().bind(advance(visit, false));
        break;
      case Intent::skipNext:
        co_await scope().bind(advance(visit, true));
        break;
      case Intent::retreat:
        co_await scope().bind(retreat(visit));
        break;
      case Intent::jump:
        co_await scope().bind(jump(visit, Flow::firstStep()));
        break;
    }
  } catch (...) {
    // The page can be used again; the failure goes on to the loop.
    if (preparingOn(visit)) enter(Resting<Flow>{visit});
    throw;
  }
}

template <class Flow>
runtime::Future<typename Flow::SessionFacts> RouteEngine<Flow>::sessionFactsNow() {
  if (session_) co_return *session_;
  co_return co_await scope().bind(*environment_);
}

template <class Flow>
runtime::Future<bool> RouteEngine<Flow>::awaitFacts(VisitPtr<Flow> visit) {
  auto session = co_await scope().bind(sessionFactsNow());
  // Must come before the std::get below, which throws if the state is no longer Preparing.
  if (!preparingOn(visit)) co_return false;
  session_ = session;
  if (std::get<Preparing<Flow>>(state_).needsEnvironment) enter(Preparing<Flow>{visit, false});
  co_return true;
}

template <class Flow>
runtime::Future<void> RouteEngine<Flow>::advance(VisitPtr<Flow> visit, bool skip) {
  if (!co_await scope().bind(awaitFacts(visit))) co_return;
  // Answers given on the page just left count.
  auto facts = effects_->captureFacts(*session_);
  const Route route(facts);
  auto next = route.advanceFrom(visit->step);
  for (auto c : next.crossings) effects_->crossed(c);
  // With stops A, B and C, a skip from A first finds B, then asks again from B and finds C; the
  // crossings of both legs are reported. If the first leg already ends the flow, there is no
  // second and the flow completes.
  if (skip && next.destination.isStop()) {
    next = route.advanceFrom(next.destination.stop());
    for (auto c : next.crossings) effects_->crossed(c);
  }
  if (next.destination.isStop()) {
    co_await scope().bind(moveTo(visit, next.destination.stop(), Direction::forward, std::move(facts)));
  } else {
    co_await scope().bind(complete());
  }
}

template <class Flow>
runtime::Future<void> RouteEngine<Flow>::retreat(VisitPtr<Flow> visit) {
  if (!co_await scope().bind(awaitFacts(visit))) co_return;
  auto facts = effects_->captureFacts(*session_);
  const auto previous = Route(facts).previousStop(visit->step);
  if (!previous) {
    // With no earlier stop, Preparing has to be undone here, or the page's later requests would be
    // dropped.
    enter(Resting<Flow>{visit});
    co_return;
  }
  effects_->trackBack(visit->step, *previous);
  co_await scope().bind(moveTo(visit, *previous, Direction::backward, std::move(facts)));
}

template <class Flow>
runtime::Future<void> RouteEngine<Flow>::jump(VisitPtr<Flow> visit, Step target) {
  if (!co_await scope().bind(awaitFacts(visit))) co_return;
  auto facts = effects_->captureFacts(*session_);
  // A step without a rank counts as -1. Going from rank 4 to rank 0 fails from < to and slides
  // backward, as does a jump between equal ranks.
  const int from = Route::rank(visit->step).value_or(-1);
  const int to = Route::rank(target).value_or(-1);
  co_await scope().bind(moveTo(visit, target, from < to ? Direction::forward : Direction::backward, std::move(facts)));
}

template <class Flow>
runtime::Future<void> RouteEngine<Flow>::warmFor(Step step) {
  auto assets = table_(step).warm;
  if (assets.empty()) co_return;
  try {
    co_await scope().bind(runtime::withTimeout(effects_->warm(std::move(assets)), kWarmLimit));
  } catch (...) {
    // A slow or failing asset never holds up or fails a move.
  }
}

template <class Flow>
runtime::Future<void> RouteEngine<Flow>::moveTo(VisitPtr<Flow> visit, Step step, Direction direction,
                                                typename Flow::RouteFacts facts) {
  // Warming runs before the state changes, so the old page stays up in Preparing meanwhile.
  co_await scope().bind(warmFor(step));
  if (!preparingOn(visit)) co_return;
  auto next = newVisit(step, Arrival::movedBy(direction), facts, visit->step);
  position_ = Route(facts).legacyPosition(step);
  enter(Moving<Flow>{visit, next, direction, MovePhase::mounting});
}

template <class Flow>
void RouteEngine<Flow>::mounted() {
  auto* m = std::get_if<Moving<Flow>>(&state_);
  if (disposed_ || !m || m->phase != MovePhase::mounting) return;
  // Works on a copy, since m points into the state that enter replaces.
  auto next = *m;
  next.phase = MovePhase::sliding;
  enter(std::move(next));
}

template <class Flow>
void RouteEngine<Flow>::settled() {
  auto* m = std::get_if<Moving<Flow>>(&state_);
  // A slide that ends before mounted was called is ignored, so the host must report mounting
  // first.
  if (disposed_ || !m || m->phase != MovePhase::sliding) return;
  auto visit = m->to;
  enter(Resting<Flow>{visit});
  // Stored only once the slide has ended, so a flow cut off in the middle of a move resumes from
  // the step stored before it.
  effects_->saveLastStepId(visit->step);
  onPlaced(visit, visit->facts);
}

template <class Flow>
void RouteEngine<Flow>::onPlaced(const VisitPtr<Flow>& visit, const typename Flow::RouteFacts& facts) {
  const Route route(facts);
  const auto position = route.legacyPosition(visit->step);
  // After a move or a resume the position already matches; on a fresh start this is where the
  // session's facts first set it.
  if (position_ != position) {
    position_ = position;
    notifyListeners();
  }
  effects_->trackStepViewed(visit->step, position);
  if constexpr (Flow::kFullScope) reportPageView(*visit, currentPage(*visit));
  effects_->announceStep(position);
  // The hook runs after a slide only, not when a fresh start or a resume places the step.
  if (visit->arrival.moved) {
    auto entry = table_(visit->step);
    if (entry.onArrive) {
      LiveArrivalScope arrival(*this, visit);
      entry.onArrive(arrival);
    }
  }
  // A listener or the hook may have disposed the engine by now.
  if (disposed_) return;
  const auto next = route.advanceFrom(visit->step);
  if (next.destination.isStop()) runtime::unawaited(warmFor(next.destination.stop()), "onboarding warm-up");
  if (const auto previous = route.previousStop(visit->step)) runtime::unawaited(warmFor(*previous), "onboarding warm-up");
}

template <class Flow>
runtime::Future<void> RouteEngine<Flow>::complete() {
  // Calls made during a run share its future. After success it stays set, so the effects do not
  // complete twice; a failure clears it.
  if (completion_) return *completion_;
  completion_ = runCompletion();
  return *completion_;
}

template <class Flow>
runtime::Future<void> RouteEngine<Flow>::runCompletion() {
  auto visit = currentVisit();
  if (!disposed_ && visit) enter(Completing<Flow>{visit});
  std::exception_ptr failure;
  try {
    co_await scope().bind(effects_->complete());
  } catch (...) {
    // Kept so that the page can be put back to Resting before the caller sees the failure.
    failure = std::current_exception();
  }
  if (!failure) co_return;
  // A later call tries again from the same page.
  completion_.reset();
  if (!disposed_ && visit) enter(Resting<Flow>{visit});
  std::rethrow_exception(failure);
}

template <class Flow>
void RouteEngine<Flow>::back() {
  auto* resting = std::get_if<Resting<Flow>>(&state_);
  if (disposed_ || !resting) return;
  if constexpr (Flow::kFullScope) {
    // A page with inner pages goes back one of them first.
    if (auto it = backHandlers_.find(resting->visit->id); it != backHandlers_.end()) {
      // Copied out because the handler may release its claim while it runs, which erases the map
      // entry.
      auto handler = it->second;
      handler();
      return;
    }
  }
  dispatch(resting->visit, Intent::retreat);
}

template <class Flow>
void RouteEngine<Flow>::debugRewindToStart() {
  if (auto* resting = std::get_if<Resting<Flow>>(&state_)) dispatch(resting->visit, Intent::jump);
}

template <class Flow>
int RouteEngine<Flow>::currentPage(const Visit<Flow>& visit) const {
  if (auto it = reportedPage_.find(visit.id); it != reportedPage_.end()) return it->second;
  // Before any report, a step entered backward is taken to show its last inner page: a pageCount
  // of 3 gives index 2. Other arrivals give 0, as does a pageCount of 0.
  return visit.arrival.movedBackward() ? std::max(1, table_(visit.step).pageCount) - 1 : 0;
}

template <class Flow>
double RouteEngine<Flow>::pageFraction(const Visit<Flow>& visit) const {
  // With 3 pages, index 0 gives 1/3 and index 2 gives 1. A count of 0 is treated as 1 to avoid
  // dividing by zero.
  return (currentPage(visit) + 1) / static_cast<double>(std::max(1, table_(visit.step).pageCount));
}

template <class Flow>
void RouteEngine<Flow>::reportPage(const VisitPtr<Flow>& visit, int index) {
  // A repeated index stops here, so a page may report on each build without notifying listeners
  // again.
  if (auto it = reportedPage_.find(visit->id); it != reportedPage_.end() && it->second == index) return;
  reportedPage_[visit->id] = index;
  reportPageView(*visit, index);
  if (!disposed_) notifyListeners();
}

template <class Flow>
void RouteEngine<Flow>::reportPageView(const Visit<Flow>& visit, int index) {
  const int count = table_(visit.step).pageCount;
  if (count <= 1) return;
  // insert tells whether the index is new for this visit: reports of 0, 1, 0 track two views. The
  // starting page sent by onPlaced is counted in the same set.
  if (pagesViewed_[visit.id].insert(index).second) effects_->trackStepPageViewed(visit.step, index, count);
}

}  // namespace tessarin::onboarding_route
