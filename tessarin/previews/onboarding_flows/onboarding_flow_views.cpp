/*
 * Registers the onboarding flows of v1, v2, v3, v8 and v9 as named views, and supplies the v9
 * stage as a frame around a page given by the caller. Each view parses its args when it is drawn,
 * refuses an unknown step or page with an ArgumentError, and wraps the flow in previewApp. The v8
 * and v9 stages get their session from silent effects that resume on the chosen step, while the
 * v1, v2 and v3 views work over a preview store that has to be installed before any --pref is
 * written.
 */
#include "tessarin/previews/onboarding_flows/onboarding_flow_views.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/errors.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/notifications/notification_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/previews/prayers/prayer_screen_views.h"
#include "tessarin/screens/onboarding/onboarding_v1.h"
#include "tessarin/screens/onboarding_kit/onboarding_services.h"
#include "tessarin/screens/onboarding_v2/onboarding_v2_coordinator.h"
#include "tessarin/screens/onboarding_v3/onboarding_v3_coordinator.h"
#include "tessarin/screens/onboarding_v8/stage/onboarding_v8_stage.h"
#include "tessarin/screens/onboarding_v8/steps/onboarding_v8_steps.h"
#include "tessarin/screens/onboarding_v9/stage/onboarding_v9_stage.h"
#include "tessarin/screens/onboarding_v9/steps/onboarding_v9_steps.h"
#include "ui/raster/render_registry.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"

namespace tessarin {

namespace {

using namespace onboarding_v9;

// Resumes on the given step at once and touches nothing: the session of a fresh phone with a
// Live Activity, no watch, a date of birth given; the notification permission pending only for
// its own page.
class PreviewEffects final : public onboarding_route::SilentEffects<Flow> {
 public:
  // The base class gets the session facts and the wire name of the step to resume on.
  // askPermission_ is fixed here from the same step, so one object answers for one step and cannot
  // be reused for another.
  explicit PreviewEffects(StepId step)
      : SilentEffects(
            previewOnboardingServices(),
            {.liveActivity = true, .mosquePlatform = true, .fajrSmartAlarm = true, .alarmAvailable = true},
            wire(step)),
        askPermission_(step == StepId::notificationPermission) {}
  // Both the running stage and stopFor get their route facts here, so a change to these answers
  // also changes which steps count as stops.
  RouteFacts captureFacts(const SessionFacts& session) override {
    return {.session = session, .notificationPermissionPending = askPermission_, .dateOfBirthGiven = true};
  }

 private:
  bool askPermission_;
};

// The stop the stage shows `step` at: the step itself, or the last stop before it in the
// catalogue that the stage frames alike (chrome, edge to edge).
std::optional<StepId> stopFor(StepId step) {
  // These are the same four session facts that the PreviewEffects constructor passes to its base.
  // Keep the two lists equal: if they differed, the stops would be worked out for another route
  // than the one the stage resumes on.
  const RouteFacts facts = PreviewEffects(step).captureFacts(
      {.liveActivity = true, .mosquePlatform = true, .fajrSmartAlarm = true, .alarmAvailable = true});
  const auto stops = FlowRoute(facts).stops();
  auto isStop = [&](StepId s) { return std::find(stops.begin(), stops.end(), s) != stops.end(); };
  if (isStop(step)) return step;
  std::optional<StepId> at;
  // The walk follows the catalogue and ends at the step itself, and each match replaces the one
  // before, so the nearest earlier stop wins. If A and C are stops framed like D, and B is a stop
  // framed differently, then D stands at C. With no match before the step the result is empty, and
  // the caller has to handle that.
  for (StepId s : allSteps()) {
    if (s == step) break;
    if (isStop(s) && OnboardingV9Stage::hasChrome(s) == OnboardingV9Stage::hasChrome(step) &&
        OnboardingV9Stage::isEdgeToEdge(s) == OnboardingV9Stage::isEdgeToEdge(step))
      at = s;
  }
  return at;
}

// The v8 session of a paired watch on an alarm-capable phone, a man of an eligible age.
class V8PreviewEffects final : public onboarding_route::SilentEffects<onboarding_v8::Flow> {
 public:
  explicit V8PreviewEffects(onboarding_v8::StepId step)
      : SilentEffects(previewOnboardingServices(), {.watchSteps = true, .alarmAvailable = true},
                      onboarding_v8::wire(step)) {}
  // The session passes through unchanged and the age is answered here, so no date of birth has to
  // be supplied to the v8 route.
  onboarding_v8::RouteFacts captureFacts(const onboarding_v8::SessionFacts& session) override {
    return {.session = session, .ageEligible = true};
  }
};

// "K=V" into the view's store: true/false a bool, an integer an int, else the text.
void storePref(const std::string& entry) {
  // The key ends at the first '=', so a=b=c stores b=c under a. An empty key throws, but an empty
  // value is allowed and is stored as an empty text.
  const auto eq = entry.find('=');
  if (eq == std::string::npos || eq == 0) throw core::ArgumentError("--pref wants KEY=VALUE");
  const std::string key = entry.substr(0, eq), value = entry.substr(eq + 1);
  auto& prefs = platform::SharedPrefs::instance();
  // The text alone picks the stored type, and a reader of the key has to ask for that same type.
  // For example, K=true is a bool and K=15 an int, while K=1.5 stays a text because the dot is not
  // among the integer characters.
  if (value == "true" || value == "false") {
    runtime::unawaited(prefs.setBool(key, value == "true"), "view store");
  } else if (!value.empty() && value.find_first_not_of("-0123456789") == std::string::npos) {
    runtime::unawaited(prefs.setInt(key, std::stoll(value)), "view store");
  } else {
    runtime::unawaited(prefs.setString(key, value), "view store");
  }
}

int pageNumber(const std::string& text, int count) {
  // Only a single digit below count passes. With a count of 6 the upper bound is the character
  // '6', so 5 gives page 5, while 6, 10 and an empty text throw.
  if (text.size() != 1 || text[0] < '0' || text[0] >= char('0' + count)) {
    throw core::ArgumentError("--page wants 0 to " + std::to_string(count - 1));
  }
  return text[0] - '0';
}

// A legacy flow's page: --page N and --pref K=V.
ui::raster::RenderableView legacyView(std::string name, std::string description,
                                      std::function<ui::WidgetPtr(int page)> screen) {
  ui::raster::RenderableView v;
  v.name = std::move(name);
  v.description = std::move(description);
  v.optionsUsage = "      --page 0|1|2|3|5  (any of 0-5)  --pref KEY=VALUE  --rtl  --lang CODE\n";
  // The lambda copies the screen function, because the registry calls it long after legacyView has
  // returned.
  v.buildWithOptions = [screen](const std::vector<std::string>& args) -> ui::WidgetPtr {
    int page = 0;
    // The store has to be in place before the options are read, since the callback writes each
    // --pref to it at once.
    usePreviewStore();
    auto lang = readPreviewOptions(args, [&](const std::string& o, const std::function<std::string()>& value) {
      if (o == "--page") {
        page = pageNumber(value(), 6);
      } else if (o == "--pref") {
        storePref(value());
      } else {
        return false;
      }
      return true;
    });
    // The app's managers over London's day, kept alive by the tree.
    auto fixture = std::make_shared<PrayerScreenFixture>(
        PrayersViewOptions{.lang = lang.lang.empty() ? std::string("en") : lang.lang, .rtl = lang.rtl});
    // The builder's lambda holds the shared fixture, so the two managers live as long as this
    // widget does. The providers are given plain values from the fixture and rely on that. The
    // notification manager is provided inside the app and the prayer times above it, so the screen
    // finds both among its ancestors.
    ui::WidgetPtr home = ui::Builder([fixture, screen, page](ui::BuildContext&) { return screen(page); });
    home = ui::ChangeNotifierProvider<NotificationManager>::value(fixture->notifications, home);
    return ui::ChangeNotifierProvider<PrayerTimeManager>::value(fixture->prayers, previewApp(home, previewAppOptions(lang)));
  };
  // The function is copied into build, not reached through v, because v is moved away when the
  // view is registered. With no args the view opens on page 0.
  v.build = [b = v.buildWithOptions] { return b({}); };
  onPhone(v.defaults);
  return v;
}

}  // namespace

ui::WidgetPtr inV9Stage(StepId step, ui::WidgetPtr page) {
  // stopFor returns the step itself when it is a stop. An empty result means that no earlier stop
  // has the same chrome and edge-to-edge setting, and drawing the page in another frame would
  // misrepresent it, so this throws.
  const auto at = stopFor(step);
  if (!at) throw core::ArgumentError("the v9 stage frames no stop as it would " + wire(step));
  return OnboardingV9Stage({.effects = [at = *at](std::function<ui::BuildContext*()>) { return std::make_shared<PreviewEffects>(at); },
                            .specFor = [at = *at, page](StepId s) {
                              // Only the build function of the chosen stop is replaced. The rest
                              // of its spec, and the specs of all other steps, stay the real ones,
                              // so the stage treats the given page as that stop's own.
                              StepSpec spec = onboarding_v9::specFor(s);
                              if (s == at) spec.build = [page](ScopeHandle) { return page; };
                              return spec;
                            }});
}

void registerOnboardingFlowViews(ui::raster::RenderRegistry& registry) {
  ui::raster::RenderableView v3;
  v3.name = "onboarding-v3";
  v3.description = "the v3 onboarding pager on a step, in its bar and back button (--step ID, default salaam; --watch: 39 steps)";
  v3.optionsUsage =
      "      --step salaam|quiz_factors|gender_question|answered_dua_notification|getting_setup  (any step id)\n"
      "      --watch  --pref KEY=VALUE  --rtl  --lang CODE\n";
  v3.buildWithOptions = [](const std::vector<std::string>& args) -> ui::WidgetPtr {
    std::string step = "salaam";
    bool watch = false;
    usePreviewStore();
    auto lang = readPreviewOptions(args, [&](const std::string& o, const std::function<std::string()>& value) {
      if (o == "--step") {
        step = value();
      } else if (o == "--watch") {
        watch = true;
      } else if (o == "--pref") {
        storePref(value());
      } else {
        return false;
      }
      return true;
    });
    // The step is checked after all options have been read, so --watch counts even when it follows
    // --step. The ids depend on the flag, and a watch step named without it is refused here.
    const auto ids = OnboardingV3Flow::stepIds(watch);
    if (std::find(ids.begin(), ids.end(), step) == ids.end()) {
      throw core::ArgumentError("--step wants a v3 step id, e.g. quiz_factors" +
                                std::string(watch ? "" : " (the watch steps need --watch)"));
    }
    OnboardingV3FlowOptions flow;
    // The flow is told the same answer about the watch that chose the ids above, so the step that
    // passed the check belongs to the flow that runs.
    flow.watchPaired = [watch]() -> runtime::Future<bool> { co_return watch; };
    // An empty optional tells the flow that no early notification work was started, so there is no
    // future to wait for.
    flow.startEarlyNotifications = [] { return std::optional<runtime::Future<void>>(); };
    return previewApp(OnboardingV3Coordinator({.flow = flow, .startAt = step}), previewAppOptions(lang));
  };
  v3.build = [b = v3.buildWithOptions] { return b({}); };
  onPhone(v3.defaults);
  registry.add(std::move(v3));

  registry.add(legacyView("onboarding-v2", "the legacy v2 onboarding on a page (--page N, 0-5)",
                          [](int page) -> ui::WidgetPtr { return OnboardingV2Coordinator(page); }));
  registry.add(legacyView("onboarding-v1", "the legacy v1 onboarding reopened on a page (--page N, 0-5)", [](int page) -> ui::WidgetPtr {
    // Onboarding takes no page argument, so the number reaches it through the store and has to be
    // written before the widget is made. This runs inside the builder, after the options were
    // read, so --page, or its default 0, replaces a --pref for the same key.
    runtime::unawaited(platform::SharedPrefs::instance().setInt("currentOnBoardingPage", page), "view store");
    return Onboarding();
  }));

  ui::raster::RenderableView v;
  v.name = "onboarding-v9-stage";
  v.description = "the v9 onboarding stage resumed on a step over its stand-in pages (--step WIRE, default why_zandrel)";
  v.optionsUsage = "      --step WIRE  --rtl  --lang CODE\n";
  v.buildWithOptions = [](const std::vector<std::string>& args) -> ui::WidgetPtr {
    std::string stepText = "why_zandrel";
    auto lang = readPreviewOptions(args, [&](const std::string& o, const std::function<std::string()>& value) {
      if (o != "--step") return false;
      stepText = value();
      return true;
    });
    const auto step = parse(stepText);
    // Two checks are needed: parse refuses a text that names no step, and rank refuses a known
    // step that has no place on the route, where the stage could not resume.
    if (!step || !FlowRoute::rank(*step)) throw core::ArgumentError("--step wants a v9 step on the route, e.g. why_zandrel");
    // The step is copied into the effects factory, which outlives this call. The pages come from
    // standInSpec, in contrast to the v8 view below, which uses the flow's own specs.
    return previewApp(OnboardingV9Stage({.effects = [s = *step](std::function<ui::BuildContext*()>) {
                                           return std::make_shared<PreviewEffects>(s);
                                         },
                                         .specFor = standInSpec}),
                      {.lang = lang.lang.empty() ? std::nullopt : std::optional<std::string>(lang.lang), .rtl = lang.rtl});
  };
  v.build = [b = v.buildWithOptions] { return b({}); };
  onPhone(v.defaults);
  registry.add(std::move(v));

  ui::raster::RenderableView v8;
  v8.name = "onboarding-v8-stage";
  v8.description = "the v8 onboarding stage resumed on a step of its table (--step WIRE, default gender_question)";
  v8.optionsUsage = "      --step WIRE  --rtl  --lang CODE\n";
  v8.buildWithOptions = [](const std::vector<std::string>& args) -> ui::WidgetPtr {
    std::string stepText = "gender_question";
    auto lang = readPreviewOptions(args, [&](const std::string& o, const std::function<std::string()>& value) {
      if (o != "--step") return false;
      stepText = value();
      return true;
    });
    const auto step = onboarding_v8::parse(stepText);
    if (!step || !onboarding_route::FlowRoute<onboarding_v8::Flow>::rank(*step)) {
      throw core::ArgumentError("--step wants a v8 step on the route, e.g. gender_question");
    }
    // An empty language becomes an absent one, so previewApp receives no language code instead of
    // an empty one.
    return previewApp(OnboardingV8Stage({.effects = [s = *step](std::function<ui::BuildContext*()>) {
                                           return std::make_shared<V8PreviewEffects>(s);
                                         },
                                         .specFor = onboarding_v8::specFor}),
                      {.lang = lang.lang.empty() ? std::nullopt : std::optional<std::string>(lang.lang), .rtl = lang.rtl});
  };
  v8.build = [b = v8.buildWithOptions] { return b({}); };
  onPhone(v8.defaults);
  registry.add(std::move(v8));
}

}  // namespace tessarin
