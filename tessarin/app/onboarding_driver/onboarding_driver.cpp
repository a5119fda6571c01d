/*
 * Reports where a running onboarding stands, answers questions about the flows' routes and step
 * lists without showing them, and builds single pages on their own for a driver to operate. The
 * route questions for v8 and v9 share one parser, answerWith, while v4 and v5 are asked through
 * their flow configurations. StepPage and FeatureSetup hand pages callbacks that record or count
 * moves instead of navigating, and the caller reads those records afterwards. The pages, and the
 * checks for hidden v5 steps, draw on the single set of services from driverServices. A page has
 * to be wrapped by provide or root so that it finds its providers.
 */
#include "tessarin/app/onboarding_driver/onboarding_driver.h"

#include <algorithm>
#include <map>
#include <utility>

#include "runtime/change_notifier.h"
#include "runtime/future_utils.h"
#include "tessarin/app/headless/headless_manager.h"
#include "tessarin/app/startup/app_data.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/backend/managers/orvessa_state_manager.h"
#include "tessarin/screens/onboarding/onboarding_v1.h"
#include "tessarin/screens/onboarding/post_onboarding_splash_screen.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/screens/onboarding_v2/onboarding_v2_coordinator.h"
#include "tessarin/screens/onboarding_v3/onboarding_v3_coordinator.h"
#include "tessarin/screens/onboarding_kit/onboarding_provider_v3.h"
#include "tessarin/screens/onboarding_v4/onboarding_v4_coordinator.h"
#include "tessarin/screens/onboarding_v4/onboarding_v4_flow_config.h"
#include "tessarin/screens/onboarding_v4/onboarding_v4_flow_definition.h"
#include "tessarin/screens/onboarding_v4/onboarding_v4_progress_storage.h"
#include "tessarin/screens/onboarding_v5/onboarding_v5_coordinator.h"
#include "tessarin/screens/onboarding_v5/onboarding_v5_flow_config.h"
#include "tessarin/screens/onboarding_v5/onboarding_v5_flow_definition.h"
#include "tessarin/screens/onboarding_v5/onboarding_v5_progress_storage.h"
#include "tessarin/screens/onboarding_v8/route/onboarding_v8_route.h"
#include "tessarin/screens/onboarding_v8/stage/onboarding_v8_stage.h"
#include "tessarin/screens/onboarding_v8/steps/onboarding_v8_steps.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_fajr_pages_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_full_athan_setup_sheet_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_orvessa_pages_v9.h"
#include "tessarin/screens/onboarding_v9/route/onboarding_v9_route.h"
#include "tessarin/screens/onboarding_v9/stage/onboarding_v9_stage.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/provider.h"

namespace tessarin::onboarding_driver {

namespace {

// The step is passed separately because the reports differ: v1 and v2 call theirs a view and are
// passed false for transitioning, while v3, v4 and v5 give both a step and a transition state.
template <class Report>
PagerAt pagerOf(const Report& r, const std::string& step, bool transitioning) {
  return {.step = step, .index = r.index, .count = r.count, .page = r.page, .transitioning = transitioning};
}

// A flow's route questions over the named fact fields.
template <class Flow>
struct RouteCli {
  // Both maps lead from a name typed as a fact to the bool it sets, the first in the facts
  // themselves and the second in their nested session. The facts start from the flow's placeholder
  // values, so a fact nobody names keeps its placeholder.
  std::map<std::string, bool Flow::RouteFacts::*> answerFacts;
  std::map<std::string, bool Flow::SessionFacts::*> sessionFacts;
  typename Flow::RouteFacts facts;
};

// Facts may stand anywhere among the words; they are taken out first, and exactly a question and a
// step must remain. The cli comes by value since the facts are written into it. The answer is
// either a line or a fault.
template <class Flow, class WireOf, class Parse, class CrossingWire>
RouteAnswer answerWith(RouteCli<Flow> cli, const std::vector<std::string_view>& words, WireOf wireOf, Parse parse,
                       CrossingWire crossingWire) {
  auto bad = [](std::string message) { return RouteAnswer{.fault = std::move(message)}; };
  std::vector<std::string_view> rest;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (words[i] != "--fact") {
      rest.push_back(words[i]);
      continue;
    }
    // The word after --fact is consumed here, so it can't be counted as the question or the step.
    if (++i == words.size()) return bad("--fact wants NAME=true|false");
    const std::string_view text = words[i];
    const auto eq = text.find('=');
    const std::string name(text.substr(0, eq));
    // The npos test is needed: npos + 1 wraps to 0, and a bare "true" would then pass as its own
    // value. Without an equals sign the value is empty and is refused below.
    const std::string_view value = eq == std::string_view::npos ? std::string_view() : text.substr(eq + 1);
    if (value != "true" && value != "false") return bad("--fact wants NAME=true|false, not '" + std::string(text) + "'");
    const bool on = value == "true";
    // Answer facts are looked up before session facts, so a name in both maps would set the
    // answer. A fact given twice keeps its last value.
    if (auto it = cli.answerFacts.find(name); it != cli.answerFacts.end()) {
      cli.facts.*(it->second) = on;
    } else if (auto st = cli.sessionFacts.find(name); st != cli.sessionFacts.end()) {
      cli.facts.session.*(st->second) = on;
    } else {
      return bad("unknown fact '" + name + "' (zandrel onboarding --help lists them)");
    }
  }
  if (rest.size() != 2) return bad("give one question (next, back, resume or position) and a step");
  const std::string_view question = rest[0];
  const auto step = parse(rest[1]);
  // Built only now, once all the facts are in.
  const onboarding_route::FlowRoute<Flow> route(cli.facts);
  // This comes before the unknown-step check because resuming from a text the flow does not know
  // is a valid question. The answer repeats the word as typed, since there may be no parsed step
  // to print.
  if (question == "resume") {
    // A stored text the flow does not know starts the flow at its first step.
    const auto at = step ? route.resumeAt(*step) : route.stops().front();
    return {.line = "resume " + std::string(rest[1]) + ": " + wireOf(at)};
  }
  if (!step) return bad("unknown step '" + std::string(rest[1]) + "'");
  // The rank is asked of the flow type, not of this route, so the facts given play no part in
  // whether a step is refused here.
  if (!onboarding_route::FlowRoute<Flow>::rank(*step))
    return bad("the step '" + std::string(rest[1]) + "' is not on the route");
  if (question == "next") {
    const auto next = route.advanceFrom(*step);
    std::string crossings;
    // The first crossing opens the bracket and the later ones add commas, giving " [a, b]"; with
    // no crossings nothing is appended.
    for (auto c : next.crossings) crossings += (crossings.empty() ? " [" : ", ") + std::string(crossingWire(c));
    if (!crossings.empty()) crossings += "]";
    // A destination that is not a stop is the end of the flow, so stop() is read only after
    // isStop().
    return {.line = "next from " + wireOf(*step) + ": " +
                    (next.destination.isStop() ? wireOf(next.destination.stop()) : std::string("exit (complete)")) +
                    crossings};
  }
  if (question == "back") {
    const auto back = route.previousStop(*step);
    // A step with no stop before it answers "none", which is an answer and not a fault.
    return {.line = "back from " + wireOf(*step) + ": " + (back ? wireOf(*back) : std::string("none"))};
  }
  if (question == "position") {
    const auto [position, total] = route.legacyPosition(*step);
    return {.line = "position of " + wireOf(*step) + ": " + std::to_string(position) + " of " + std::to_string(total)};
  }
  return bad("unknown question '" + std::string(question) + "' (next, back, resume, position)");
}

// An empty result means the id is known in at least one of the orders. Otherwise the message
// quotes the first id of the first order as an example, so that order must not be empty.
template <class Orders>
std::optional<std::string> stepFault(std::string_view id, const Orders& orders, const char* flow) {
  for (const auto& ids : orders)
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) return std::nullopt;
  return std::string("a step id of the ") + flow + " flow (" + orders.front().front() + ", ...), not '" +
         std::string(id) + "'";
}

// The services the driven flows and pages are handed: the process's own, one set.
const OnboardingServices& driverServices() {
  // Made on the first call and not destroyed at exit, so pages and providers that are torn down
  // late can still use it.
  static const auto* services = new OnboardingServices(OnboardingServices::process());
  return *services;
}

// The v5 registry's context of the same page alone: its step current, reached going forward.
OnboardingV5FlowContext v5Context(const OnboardingV4FlowContext& v4) {
  // The two contexts have different direction types, so the v4 direction can't be passed on and a
  // v5 page is told forward directly. The rest is the v4 context's own callbacks and services.
  return {.continueOrCompleteOnboarding = v4.continueOrCompleteOnboarding,
          .trySchedulePrayerNotificationsEarly = v4.trySchedulePrayerNotificationsEarly,
          .isCurrentStep = v4.isCurrentStep,
          .lastNavigationDirection = [] { return OnboardingV5NavigationDirection::forward; },
          .lastTransitionSourceStepId = v4.lastTransitionSourceStepId,
          .services = v4.services};
}

using Moves = std::shared_ptr<std::vector<std::string>>;

// A v8 page placed on its own: moves are recorded, the visit is a resting placement.
class LoneV8Scope final : public onboarding_v8::StepScope {
 public:
  // The list is shared with the StepPage that made the scope, which is how its moves() sees what a
  // v8 page does.
  explicit LoneV8Scope(Moves moves) : moves_(std::move(moves)) {}
  OnboardingServices services() const override { return driverServices(); }
  void next() override { moves_->push_back("next"); }
  void back() override { moves_->push_back("back"); }
  // Reports the page as settled at once; together with the placed arrival and no step moved from,
  // it sees no transition under way.
  bool isSettled() const override { return true; }
  onboarding_route::Arrival arrival() const override { return onboarding_route::Arrival::placed(); }
  std::optional<onboarding_v8::StepId> movedFrom() const override { return std::nullopt; }
  const onboarding_v8::RouteFacts& facts() const override { return facts_; }

 private:
  Moves moves_;
  // Held as a member because facts() returns a reference, which must stay valid as long as the
  // scope.
  onboarding_v8::RouteFacts facts_ = onboarding_v8::placeholderFacts();
};

}  // namespace

// At most one stage is reported, v9 before v8, but each pager that has a report is listed, so
// several can appear together. With no onboarding on screen the result has no stage and an empty
// list.
Position position() {
  Position p;
  auto stage = onboarding_v9::currentStageReport();
  if (!stage) stage = onboarding_v8::currentStageReport();
  if (stage) p.stage = StageAt{stage->step, stage->state};
  if (auto r = currentOnboardingV4Pager()) p.pagers.push_back(pagerOf(*r, r->step, r->transitioning));
  if (auto r = currentOnboardingV5Pager()) p.pagers.push_back(pagerOf(*r, r->step, r->transitioning));
  if (auto r = currentOnboardingV3Pager()) p.pagers.push_back(pagerOf(*r, r->step, r->transitioning));
  if (auto r = currentOnboardingV2Pager()) p.pagers.push_back(pagerOf(*r, r->view, false));
  if (auto r = currentOnboardingV1()) p.pagers.push_back(pagerOf(*r, r->view, false));
  return p;
}

runtime::Future<std::any> revealTabs(ui::NavigatorState& navigator) {
  return PostOnboardingSplashScreen::navigateToSplash(navigator);
}

// These are the flows answerRoute has a branch for; a flow added to one must be added to the
// other.
bool isRouteFlow(std::string_view flow) { return flow == "v9" || flow == "v8"; }

// Each branch lists the facts its flow can be asked with; a fact of the other flow is an error, so
// female=true is unknown to v9. alarmAvailable is the one name both take.
RouteAnswer answerRoute(std::string_view flow, const std::vector<std::string_view>& words) {
  if (flow == "v9") {
    using F = onboarding_v9::RouteFacts;
    using S = onboarding_v9::SessionFacts;
    RouteCli<onboarding_v9::Flow> cli{
        {{"notificationPermissionPending", &F::notificationPermissionPending}, {"dateOfBirthGiven", &F::dateOfBirthGiven}},
        {{"watchPaired", &S::watchPaired}, {"liveActivity", &S::liveActivity}, {"mosquePlatform", &S::mosquePlatform},
         {"fajrSmartAlarm", &S::fajrSmartAlarm}, {"alarmAvailable", &S::alarmAvailable}},
        onboarding_v9::placeholderFacts()};
    return answerWith(std::move(cli), words, [](onboarding_v9::StepId s) { return onboarding_v9::wire(s); },
                      [](std::string_view t) { return onboarding_v9::parse(t); },
                      [](onboarding_v9::Crossing c) { return onboarding_v9::wire(c); });
  }
  if (flow == "v8") {
    using F = onboarding_v8::RouteFacts;
    using S = onboarding_v8::SessionFacts;
    RouteCli<onboarding_v8::Flow> cli{
        {{"female", &F::female}, {"ageEligible", &F::ageEligible}, {"athanDeclined", &F::athanDeclined},
         {"laNudgeOptIn", &F::laNudgeOptIn}},
        {{"heroPagesExcluded", &S::heroPagesExcluded}, {"watchSteps", &S::watchSteps},
         {"smartAlarmTreatment", &S::smartAlarmTreatment}, {"alarmAvailable", &S::alarmAvailable}},
        onboarding_v8::placeholderFacts()};
    return answerWith(std::move(cli), words, [](onboarding_v8::StepId s) { return onboarding_v8::wire(s); },
                      [](std::string_view t) { return onboarding_v8::parse(t); },
                      [](onboarding_v8::Crossing c) { return onboarding_v8::wire(c); });
  }
  // Reached for any flow but the two above; the words are not looked at in that case.
  return {.fault = "route wants v9 or v8, not '" + std::string(flow) + "'"};
}

// The availability answers come from the query or are fixed here, so the resolved order does not
// depend on the device for them. The query is taken by value as the coroutine reads it.
runtime::Future<core::Json> resolveV4Config(V4Query query) {
  OnboardingV4FlowConfigOptions options;
  options.isWatchPaired = query.watchPaired;
  options.forceFajrSmartAlarmTreatment = query.fajrSmartAlarm;
  options.resumedStepId = query.resumedStep;
  // A coroutine lambda reads its captures from the closure object, so the closure must last until
  // the answer is given. The flag is copied into it rather than read through a reference to the
  // query.
  options.athanAlarmAvailabilityChecker = [alarms = query.alarmAvailable]() -> runtime::Future<bool> { co_return alarms; };
  options.laNudgeAvailabilityChecker = []() -> runtime::Future<bool> { co_return false; };
  // The analytics answers are the loaded payload: nothing to reload.
  options.flagReloader = [] { return runtime::Future<void>::done(); };
  const auto config = co_await OnboardingV4FlowConfig::resolve(options);
  const auto ids = config.effectiveStepIds();
  const int page = OnboardingV4ProgressStorage::resumePageFor(ids, options.resumedStepId);
  // The page is an index into the effective ids. With no steps left the resume step is reported as
  // empty text, which also keeps that index from being used on an empty list.
  co_return core::Json{{"ids", ids}, {"excluded", config.excludedStepIds()}, {"resume_page", page},
                       {"resume_step", ids.empty() ? "" : ids[std::size_t(page)]}};
}

// A step may exist only in one variant of the flow, so the id is looked for in the default order
// and in both treatment orders. The result is empty when the id is valid.
std::optional<std::string> v4StepFault(std::string_view id) {
  const auto& defaults = OnboardingV4FlowConfig::defaultStepIds();
  const std::vector<std::vector<std::string>> orders = {defaults,
                                                        OnboardingV4FlowConfig::withFajrSmartAlarmTreatment(defaults),
                                                        OnboardingV4FlowConfig::withSupporterAthanBlock(defaults)};
  return stepFault(id, orders, "v4");
}

// Excluded steps are gone from the effective list and named only in the debug text. Hidden steps
// stay in the list with their reason, null meaning shown, so the resume index counts them too.
runtime::Future<core::Json> resolveV5Flow(bool watchPaired, std::optional<std::string> resume) {
  const auto config = co_await OnboardingV5FlowConfig::resolve(watchPaired);
  const auto ids = config.effectiveStepIds();
  std::string excluded;
  // Joined with commas, so two exclusions read {a, b} and none reads {}.
  for (const auto& id : config.excludedStepIds()) excluded += (excluded.empty() ? "" : ", ") + id;
  const std::string debug = "Onboarding v5 flow: " + std::to_string(ids.size()) + " steps (excluded: {" + excluded + "})";
  core::Json steps = core::Json::array();
  for (const auto& id : ids) {
    auto reason = OnboardingV5Personalization::hiddenReason(driverServices(), id);
    steps.push_back({{"id", id}, {"hidden", reason ? core::Json(*reason) : core::Json(nullptr)}});
  }
  core::Json report{{"debug", debug}, {"steps", steps}};
  // Without a stored step to resume from, the report has no resume key at all.
  if (resume) {
    const int page = OnboardingV5ProgressStorage::resumePageFor(ids, resume);
    report["resume"] = {{"stored", *resume}, {"index", page}, {"step", ids[std::size_t(page)]}};
  }
  co_return report;
}

// As for v4, an id counts as known if either order has it.
std::optional<std::string> v5StepFault(std::string_view id) {
  const std::vector<std::vector<std::string>> orders = {OnboardingV5FlowConfig::defaultStepIds(),
                                                        OnboardingV5FlowConfig::stepOrderWithFajrSmartAlarmTreatment()};
  return stepFault(id, orders, "v5");
}

// The flow name decides which registry build uses. The answers are one provider for every page
// this object wraps, and the scope is that of the last v8 page built.
struct StepPage::Parts {
  std::string flow;
  std::shared_ptr<OnboardingProviderV3> answers;
  // One list for the object's whole life: a second build appends to the moves of the first.
  Moves moves = std::make_shared<std::vector<std::string>>();
  std::shared_ptr<LoneV8Scope> v8Scope;
};

StepPage::StepPage(std::string flow) : parts_(std::make_unique<Parts>()) {
  // Must come before the next line, which moves the flow name away.
  parts_->answers = std::make_shared<OnboardingProviderV3>(flow, driverServices());
  parts_->flow = std::move(flow);
}

// Defined here, where Parts is complete, because destroying the unique_ptr needs the full type.
StepPage::~StepPage() = default;

// To be asked before constructing: build sends any flow that is not v8 or v4 to the v5 registry.
bool StepPage::isFlow(std::string_view flow) { return flow == "v4" || flow == "v5" || flow == "v8"; }

bool StepPage::isV8Step(std::string_view step) { return onboarding_v8::parse(step).has_value(); }

// Returns null and fills in the fault when the flow has no such step; on success the fault is left
// as it was.
ui::WidgetPtr StepPage::build(const std::string& step, std::string& fault) {
  // The callbacks capture this shared pointer rather than the object, so a page still alive after
  // the StepPage can go on recording.
  Moves moves = parts_->moves;
  if (parts_->flow == "v8") {
    auto id = onboarding_v8::parse(step);
    if (!id) {
      fault = "no v8 step '" + step + "'";
      return nullptr;
    }
    parts_->v8Scope = std::make_shared<LoneV8Scope>(moves);
    return onboarding_v8::specFor(*id).build(parts_->v8Scope);
  }
  // Nothing asked of this context takes effect. Completing and scheduling early are only noted in
  // the moves, the scheduling with a future that is already done, and the step is captured by
  // value because the parameter is a reference.
  OnboardingV4FlowContext context{
      .continueOrCompleteOnboarding = [moves](const OnboardingNavigation&) { moves->push_back("complete"); },
      .trySchedulePrayerNotificationsEarly =
          [moves]() {
            moves->push_back("early notifications asked");
            return runtime::Future<void>::done();
          },
      .isCurrentStep = [step](const std::string& id) { return id == step; },
      .navigationDirection = [] { return OnboardingV4NavigationDirection::forward; },
      .lastTransitionSourceStepId = [] { return std::optional<std::string>(); },
      .services = driverServices(),
  };
  // The v4 context is the base for both flows. The registry builds its whole set of steps, and the
  // one asked for is looked up afterwards, so a fault can list every valid id.
  auto steps = parts_->flow == "v4" ? OnboardingV4StepRegistry::buildSteps(context)
                                    : OnboardingV5StepRegistry::buildSteps(v5Context(context));
  auto found = steps.find(step);
  if (found == steps.end()) {
    std::string ids;
    for (const auto& [id, s] : steps) ids += (ids.empty() ? "" : ", ") + id;
    fault = "no " + parts_->flow + " step '" + step + "' (steps: " + ids + ")";
    return nullptr;
  }
  auto record = [moves](std::string what) { moves->push_back(std::move(what)); };
  // A jump and an animated move are recorded alike, as "jump" and the step id, and both return
  // true, telling the page that the move was made.
  OnboardingNavigation navigation{
      .next = [record] { record("next"); },
      .back = [record] { record("back"); },
      .skip = [record] { record("skip"); },
      .jumpToStep = [record](const std::string& id) { record("jump " + id); return true; },
      .animateToStep = [record](const std::string& id) { record("jump " + id); return true; },
  };
  auto page = found->second.builder(navigation);
  // Entering runs after the page is built and is not waited for. What it asks of the context goes
  // to the same list of moves as the page's own taps.
  if (found->second.onEnter) runtime::unawaited(found->second.onEnter(), "onboarding step enter");
  return page;
}

// The answers provider is shared by every root wrapped here, so answers given on one page are
// there for the next.
ui::WidgetPtr StepPage::provide(ui::WidgetPtr root) const {
  return OnboardingServices::provide(
      driverServices(),
      ui::ChangeNotifierProvider<OnboardingProviderV3>::value(parts_->answers, std::move(root)));
}

// A reference to the live list: it grows as the page is operated and is valid only while this
// object exists.
const std::vector<std::string>& StepPage::moves() const { return *parts_->moves; }

namespace {

// Both parameters are held by value in the coroutine, so the answer has somewhere to go even if
// the page that opened the sheet is gone. Until the sheet answers, the optional stays empty.
runtime::Future<void> keepAnswer(std::shared_ptr<std::optional<bool>> out, runtime::Future<bool> sheet) {
  *out = co_await std::move(sheet);
}

// The page under the full athan's set-up sheet: it opens the sheet once, after its first frame,
// if it is still there then; the sheet's answer goes to `out`.
class FullAthanSheetOpener : public ui::StatefulWidget {
 public:
  explicit FullAthanSheetOpener(std::shared_ptr<std::optional<bool>> out) : out(std::move(out)) {}
  std::shared_ptr<std::optional<bool>> out;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class FullAthanSheetOpenerState : public ui::State<FullAthanSheetOpener> {
 public:
  void initState() override {
    // The callback can run after the state is destroyed, so the lifetime token is checked first;
    // mounted() reads the object and may be called only if it still exists. The opening waits for
    // the frame because the sheet needs the context of a page in the tree.
    ui::Binding::instance().addPostFrameCallback([this, alive = lifetime()](core::Duration) {
      if (alive.expired() || !mounted()) return;
      runtime::unawaited(keepAnswer(widget().out, showOnboardingFullAthanSetupSheetV9(context(), true)),
                         "full athan set-up");
    });
  }
  ui::WidgetPtr build(ui::BuildContext&) override { return ui::SizedBox({}); }
};

// Defined after the state class, which make_unique needs to be complete.
std::unique_ptr<ui::StateBase> FullAthanSheetOpener::createState() const {
  return std::make_unique<FullAthanSheetOpenerState>();
}

}  // namespace

// Members are destroyed from the last to the first: the page goes before the managers, and the
// prayer manager before the revision it was made with. Reordering them would break that.
struct FeatureSetup::Parts {
  std::string feature;
  std::shared_ptr<OnboardingProviderV3> answers =
      std::make_shared<OnboardingProviderV3>("v4", driverServices());
  runtime::ValueNotifier<int64_t> revision{0};
  std::shared_ptr<PrayerTimeManager> prayers;
  std::shared_ptr<OrvessaStateManager> orvessa;
  // Three states: empty while the sheet is open, then true or false as it answered.
  std::shared_ptr<std::optional<bool>> sheetResult = std::make_shared<std::optional<bool>>();
  // Shared because the page's callback counts on it and may outlive this object.
  std::shared_ptr<int> movedOn = std::make_shared<int>(0);
  ui::WidgetPtr page;
};

bool FeatureSetup::isFeature(std::string_view feature) {
  return feature == "full-athan" || feature == "fajr" || feature == "orvessa";
}

// Any feature other than the first two is set up as orvessa, so isFeature should be asked first.
// The loop is driven here only for fajr, which needs the settings record before its page can be
// built.
FeatureSetup::FeatureSetup(const std::string& feature, runtime::TestLoop& loop) : parts_(std::make_unique<Parts>()) {
  auto& p = *parts_;
  p.feature = feature;
  auto movedOn = p.movedOn;
  if (feature == "full-athan") {
    p.page = FullAthanSheetOpener(p.sheetResult);
  } else if (feature == "fajr") {
    auto reading = initializeAppData(AppDataStartupSteps{});
    loop.runUntilIdle();
    // Gives the reading up to 600 steps of 100 ms, which is 60 seconds of the loop's time, and
    // stops as soon as it is done.
    for (int i = 0; i < 600 && !reading.isDone(); ++i) loop.advance(core::Duration::milliseconds(100));
    p.prayers = std::shared_ptr<PrayerTimeManager>(makeHeadlessPrayerTimeManager(reading.get(), p.revision));
    p.page = OnboardingFajrEasierQuestionPageV9({.onNext = [movedOn] { ++*movedOn; }, .offerSetup = true, .active = true});
  } else {
    OrvessaStateManagerDependencies deps;
    deps.reloadStore = [] { return runtime::Future<void>::done(); };
    // The refresh is turned off at construction and asked for once below, when the manager is
    // already held by its shared pointer. Its result is not waited for, so it may arrive while the
    // page is being shown.
    deps.refreshOnConstruction = false;
    p.orvessa = std::make_shared<OrvessaStateManager>(std::move(deps));
    runtime::unawaited(p.orvessa->refreshState(), "orvessa state");
    p.page = OnboardingOrvessaSetupQuestionPageV9([movedOn] { ++*movedOn; }, true);
  }
}

FeatureSetup::~FeatureSetup() = default;

ui::WidgetPtr FeatureSetup::root(const std::function<ui::WidgetPtr(ui::WidgetPtr)>& inApp) const {
  const auto& p = *parts_;
  // The app shell from inApp lies under the providers, so what it shows besides the page, such as
  // a sheet, finds them as well. A manager is provided only for the feature that made one.
  ui::WidgetPtr root = ui::ChangeNotifierProvider<OnboardingProviderV3>::value(p.answers, inApp(p.page));
  if (p.prayers) root = ui::ChangeNotifierProvider<PrayerTimeManager>::value(p.prayers, root);
  if (p.orvessa) root = ui::ChangeNotifierProvider<OrvessaStateManager>::value(p.orvessa, root);
  return OnboardingServices::provide(driverServices(), root);
}

std::string FeatureSetup::result() const {
  const auto& p = *parts_;
  // The outer pointer is always set; it is the optional inside that tells an open sheet from an
  // answered one.
  if (p.feature == "full-athan") return *p.sheetResult ? (**p.sheetResult ? "closed: true" : "dismissed: false") : "open";
  const int n = *p.movedOn;
  // No move reads "stayed", one reads "moved on" and two read "moved on 2 times".
  return n ? "moved on" + (n > 1 ? " " + std::to_string(n) + " times" : std::string()) : std::string("stayed");
}

}  // namespace tessarin::onboarding_driver
