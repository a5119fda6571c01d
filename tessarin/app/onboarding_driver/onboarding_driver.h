#pragma once
// The onboarding flows as the host's commands drive them: where the flow on screen is, the v9
// and v8 routes' answers, the v4 and v5 step tables as a fresh install resolves them, one step's
// page alone with the answer store it reads, and the v9 feature set-ups. The host reaches the
// flows' stages, pagers, tables and pages only through here; the walker reads the same position.

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "runtime/future.h"
#include "runtime/loop.h"
#include "ui/widgets/framework.h"

namespace ui {
class NavigatorState;
}

namespace tessarin::onboarding_driver {

// A route stage's step and state ("resting", ...): v9's, else v8's.
struct StageAt {
  std::string step, state;
};
// A pager's page: the step (or the page's view name in v2 and v1), where it stands and whether
// it is sliding.
struct PagerAt {
  std::string step;
  int index = 0, count = 0;
  double page = 0;  // the pager's position, in pages (between two while sliding)
  bool transitioning = false;
};
struct Position {
  std::optional<StageAt> stage;
  // Every pager alive, v4, v5, v3, v2, v1 in that order (one, but for a route being replaced).
  std::vector<PagerAt> pagers;
};
Position position();

// What a finished onboarding does: the splash before the tabs, pushed on `navigator`.
runtime::Future<std::any> revealTabs(ui::NavigatorState& navigator);

// The v9 or v8 route's answer: `words` are [--fact NAME=true|false]... QUESTION STEP, where the
// question is next, back, resume or position. Either the answer's line or what is wrong with the
// words (one line, for the command's refusal).
struct RouteAnswer {
  std::string line{};
  std::optional<std::string> fault{};
};
RouteAnswer answerRoute(std::string_view flow, const std::vector<std::string_view>& words);
bool isRouteFlow(std::string_view flow);

// The v4 flow's steps as a fresh install resolves them: {"ids", "excluded", "resume_page",
// "resume_step"}. The analytics service's answers and the preference store are the caller's.
struct V4Query {
  bool watchPaired = false, fajrSmartAlarm = false, alarmAvailable = false;
  std::optional<std::string> resumedStep;
};
runtime::Future<core::Json> resolveV4Config(V4Query query);
// Why `id` is no step of the v4 flow in any of its orders ("a step id of the v4 flow (...), not
// 'x'"), or nothing.
std::optional<std::string> v4StepFault(std::string_view id);

// The v5 flow's steps for the stored answers: {"debug", "steps": [{"id", "hidden"}], "resume"}.
// The feature flags and the preference store are the caller's.
runtime::Future<core::Json> resolveV5Flow(bool watchPaired, std::optional<std::string> resume);
std::optional<std::string> v5StepFault(std::string_view id);

// One step's page of the v4, v5 or v8 table alone, its moves recorded ("next", "skip", "back",
// "jump ID", "complete", "early notifications asked"), under the flow's answer store.
class StepPage {
 public:
  // `flow` is v4, v5 or v8; the answer store is made now, as the flow's coordinator makes it.
  explicit StepPage(std::string flow);
  ~StepPage();
  StepPage(const StepPage&) = delete;
  StepPage& operator=(const StepPage&) = delete;

  static bool isFlow(std::string_view flow);
  // Whether a v8 step has the wire name `step` (v4 and v5 steps are known once built).
  static bool isV8Step(std::string_view step);
  // The page of `step`, its entry run; nullptr with `fault` set ("no v4 step 'x' (steps: ...)").
  ui::WidgetPtr build(const std::string& step, std::string& fault);
  // `root` under the answer store.
  ui::WidgetPtr provide(ui::WidgetPtr root) const;
  const std::vector<std::string>& moves() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// A v9 feature set-up alone: full-athan (the sheet as the reminder-type page opens it, alarms
// offered), fajr (the Fajr ask page, smart alarm offered), orvessa (the Orvessa question page).
class FeatureSetup {
 public:
  static bool isFeature(std::string_view feature);
  // Reads the app's data first for fajr (on `loop`, at most a minute).
  FeatureSetup(const std::string& feature, runtime::TestLoop& loop);
  ~FeatureSetup();
  FeatureSetup(const FeatureSetup&) = delete;
  FeatureSetup& operator=(const FeatureSetup&) = delete;

  // The page put in the app by `inApp`, under the answer store and the managers it reads, as the
  // app provides them (the sheets' routes find them too).
  ui::WidgetPtr root(const std::function<ui::WidgetPtr(ui::WidgetPtr)>& inApp) const;
  // The sheet's result ("closed: true", "dismissed: false", "open"), or how often the page moved
  // on ("moved on", "moved on 2 times", "stayed").
  std::string result() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace tessarin::onboarding_driver
