#pragma once
// What the v8 and v9 stages share, apart from their looks: the engine they own, the 300 ms
// ease-in-out slide between two visits (the offset negated in right-to-left text), the slots
// on screen and the page cache. A page is built once per visit and built again only when it
// read `isSettled` and that value changed since (typically once, when its slide ends); a new
// step table empties the cache. Each stage owns one core, created in its state's initState. The
// cache holds a page's scope only while the page is on screen; the page's own callbacks keep it
// past that, so a late call (a dispose, a timer) lands on a scope of an ended visit, a no-op.

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/future_utils.h"
#include "runtime/scope.h"
#include "tessarin/screens/onboarding_kit/onboarding_route_engine.h"
#include "ui/animation/animation.h"
#include "ui/animation/curves.h"
#include "ui/foundation/color.h"
#include "ui/foundation/listenable.h"
#include "ui/painting/text_style.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/framework.h"

namespace tessarin::onboarding_route {

enum class SlotRole { resting, outgoing, incoming };

// One slot's frame around its page: named for screenshots (screen "onboarding_v4", the step's
// wire text, page index), its animations running only at rest, its own layer, moved across by
// the slide (`offset` in screen widths, read on every tick), keyed by its visit.
ui::WidgetPtr slotFrame(ui::WidgetPtr page, const std::string& stepWire, int pageIndex, SlotRole role, int visitId,
                        ui::Listenable slide, std::function<double()> offset);

// A thin rounded bar filled from the start edge to `value()` (clamped to 0..1), redrawn when
// `listenable` changes.
ui::WidgetPtr progressBar(ui::Listenable listenable, std::function<double()> value, double height, ui::Color track,
                          ui::Color fill);

// Forwards to the visit's live scope and remembers whether the page read `isSettled`.
template <class Flow>
class RecordingScope final : public FullStepScope<Flow> {
 public:
  explicit RecordingScope(std::unique_ptr<FullStepScope<Flow>> inner) : inner_(std::move(inner)) {}
  void next() override { inner_->next(); }
  void back() override { inner_->back(); }
  bool isSettled() const override {
    readSettled_ = true;
    return inner_->isSettled();
  }
  void skipNext() override { inner_->skipNext(); }
  BackHandler claimBack(BackHandler handler) override { return inner_->claimBack(std::move(handler)); }
  void reportPage(int index) override { inner_->reportPage(index); }
  Arrival arrival() const override { return inner_->arrival(); }
  std::optional<typename Flow::Step> movedFrom() const override { return inner_->movedFrom(); }
  const typename Flow::RouteFacts& facts() const override { return inner_->facts(); }
  OnboardingServices services() const override { return inner_->services(); }
  bool readSettled() const { return readSettled_; }

 private:
  std::unique_ptr<FullStepScope<Flow>> inner_;
  mutable bool readSettled_ = false;
};

// What the host reports of a stage on screen: its step's wire text and the engine's state
// ("booting", "resting", "preparing", "moving", "completing").
struct StageReport {
  std::string step;
  std::string state;
};
template <class Flow>
const char* stageStateName(const StageState<Flow>& s) {
  switch (s.index()) {
    case 0: return "booting";
    case 1: return "resting";
    case 2: return "preparing";
    case 3: return "moving";
    default: return "completing";
  }
}

// The busy overlay over the stage: after 250 ms while a step waits for the session facts, after
// 300 ms while the flow completes; none otherwise.
ui::WidgetPtr delayedSpinner(int delayMs);
template <class Flow>
ui::WidgetPtr waitingSpinner(const StageState<Flow>& state) {
  if (auto* p = std::get_if<Preparing<Flow>>(&state); p && p->needsEnvironment) return delayedSpinner(250);
  if (std::holds_alternative<Completing<Flow>>(state)) return delayedSpinner(300);
  return nullptr;
}
// Nothing shown yet: the dark surface with a ring in the middle.
ui::WidgetPtr bootingView(ui::Color background, ui::Color ring);

// Whether a new step table parameter is the old one (a plain function compares by address,
// another callable by its kind).
template <class Flow>
bool sameStepTable(const StepTable<Flow>& a, const StepTable<Flow>& b) {
  if (a.target_type() != b.target_type()) return false;
  using Plain = StepSpec<Flow> (*)(typename Flow::Step);
  if (auto* pa = a.template target<Plain>()) return *pa == *b.template target<Plain>();
  return true;
}

template <class Flow>
class RouteStageCore {
 public:
  using Engine = RouteEngine<Flow>;
  struct Slot {
    VisitPtr<Flow> visit;
    SlotRole role = SlotRole::resting;
  };
  // Wraps a built page (v9: tells its icons whether the page is settled).
  using PageWrap = std::function<ui::WidgetPtr(ui::WidgetPtr page, bool settled)>;
  static constexpr core::Duration kSlide = core::Duration::milliseconds(300);

  struct Args {
    std::shared_ptr<RouteEffects<Flow>> effects;
    StepTable<Flow> table;
    PageWrap wrap{};
    // The engine changed (the stage updates its progress and rebuilds); not called once gone.
    std::function<void()> changed{};
  };

  RouteStageCore(ui::TickerProvider& vsync, Args args) : args_(std::move(args)) {
    slide_ = ui::AnimationController::create(vsync, {.duration = kSlide});
    curve_ = ui::CurvedAnimation::create(slide_, ui::Curves::easeInOut);
    slide_->addStatusListener([this, alive = scope_.token()](ui::AnimationStatus status) {
      if (!alive.expired() && status == ui::AnimationStatus::completed) engine_->settled();
    });
    engine_ = std::make_unique<Engine>(args_.effects, args_.table);
    engine_->start();
    engine_->addListener([this] { onEngineChanged(); });
  }
  ~RouteStageCore() { dispose(); }
  RouteStageCore(const RouteStageCore&) = delete;
  RouteStageCore& operator=(const RouteStageCore&) = delete;

  void dispose() {
    if (scope_.ended()) return;
    scope_.end();
    engine_->dispose();
    slide_->dispose();
  }

  Engine& engine() { return *engine_; }
  const Engine& engine() const { return *engine_; }
  ui::Listenable slide() const { return slide_; }
  bool sliding() const { return slide_->isAnimating(); }

  // A new table: every cached page goes.
  void setTable(StepTable<Flow> table) {
    args_.table = std::move(table);
    cache_.clear();
  }
  void clearCache() { cache_.clear(); }

  // The slots on screen, and the cache trimmed to them.
  std::vector<Slot> slots() {
    std::vector<Slot> out;
    const auto& state = engine_->state();
    if (auto* m = std::get_if<Moving<Flow>>(&state)) {
      out = {{m->from, SlotRole::outgoing}, {m->to, SlotRole::incoming}};
    } else if (auto v = engine_->currentVisit()) {
      out = {{v, SlotRole::resting}};
    }
    std::erase_if(cache_, [&](const auto& entry) {
      return std::none_of(out.begin(), out.end(), [&](const Slot& s) { return s.visit->id == entry.first; });
    });
    return out;
  }

  // The slide's horizontal offset of a slot, in screen widths.
  double offset(SlotRole role, ui::TextDirection direction) const {
    auto* m = std::get_if<Moving<Flow>>(&engine_->state());
    if (role == SlotRole::resting || !m) return 0;
    double d = m->direction == Direction::forward ? 1 : -1;
    if (direction == ui::TextDirection::rtl) d = -d;
    const double t = curve_->value();
    return role == SlotRole::outgoing ? -t * d : (1 - t) * d;
  }

  // The visit's page, from the cache when it still holds.
  ui::WidgetPtr page(const VisitPtr<Flow>& visit) {
    auto live = engine_->scopeFor(visit);
    const bool settled = live->isSettled();
    if (auto it = cache_.find(visit->id); it != cache_.end()) {
      if (!it->second.scope->readSettled() || it->second.settled == settled) return it->second.page;
    }
    auto scope = std::make_shared<RecordingScope<Flow>>(std::move(live));
    // The page's callbacks share the scope: a cache entry dropped before the page is unmounted
    // (later in the same frame) leaves them a scope whose engine calls check the visit.
    ui::WidgetPtr built = args_.table(visit->step).build(scope);
    if (args_.wrap) built = args_.wrap(std::move(built), settled);
    ++builds_;
    cache_[visit->id] = Cached{built, settled, scope};
    return built;
  }
  // Pages built so far (tests).
  int builds() const { return builds_; }

 private:
  struct Cached {
    ui::WidgetPtr page;
    bool settled = false;
    std::shared_ptr<RecordingScope<Flow>> scope;
  };

  void onEngineChanged() {
    if (scope_.ended()) return;
    if (auto* m = std::get_if<Moving<Flow>>(&engine_->state())) {
      if (m->phase == MovePhase::sliding) return;  // the running slide redraws the slots
      slide_->setValue(0);
      runtime::unawaited(slide_->forward(0.0), "onboarding slide");
      ui::Binding::instance().addPostFrameCallback([this, alive = scope_.token()](core::Duration) {
        if (!alive.expired()) engine_->mounted();
      });
      ui::Binding::instance().scheduleFrame();
    }
    if (args_.changed) args_.changed();
  }

  Args args_;
  ui::AnimationControllerPtr slide_;
  std::shared_ptr<ui::CurvedAnimation> curve_;
  std::unique_ptr<Engine> engine_;
  std::map<int, Cached> cache_;
  int builds_ = 0;
  // Ends at dispose(): the slide's status and the post-frame call stand down after it.
  runtime::Scope scope_;
};

}  // namespace tessarin::onboarding_route
