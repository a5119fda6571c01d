#include "tessarin/previews/onboarding_flows/onboarding_flow_views.h"

#include <memory>
#include <optional>
#include <string>

#include "core/errors.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/screens/onboarding_v8/stage/onboarding_v8_stage.h"
#include "tessarin/screens/onboarding_v8/steps/onboarding_v8_steps.h"
#include "tessarin/screens/onboarding_v9/stage/onboarding_v9_stage.h"
#include "ui/raster/render_registry.h"

namespace tessarin {

namespace {

using namespace onboarding_v9;

// Resumes on the given step at once and touches nothing: the session of a fresh phone with a
// Live Activity, no watch.
class PreviewEffects final : public onboarding_route::SilentEffects<Flow> {
 public:
  explicit PreviewEffects(StepId step)
      : SilentEffects({.liveActivity = true, .mosquePlatform = true, .fajrSmartAlarm = true, .alarmAvailable = true},
                      wire(step)) {}
  RouteFacts captureFacts(const SessionFacts& session) override {
    return {.session = session, .notificationPermissionPending = false, .dateOfBirthGiven = true};
  }
};

// The v8 session of a paired watch on an alarm-capable phone, a man of an eligible age.
class V8PreviewEffects final : public onboarding_route::SilentEffects<onboarding_v8::Flow> {
 public:
  explicit V8PreviewEffects(onboarding_v8::StepId step)
      : SilentEffects({.watchSteps = true, .alarmAvailable = true}, onboarding_v8::wire(step)) {}
  onboarding_v8::RouteFacts captureFacts(const onboarding_v8::SessionFacts& session) override {
    return {.session = session, .ageEligible = true};
  }
};

}  // namespace

void registerOnboardingFlowViews(ui::raster::RenderRegistry& registry) {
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
    if (!step || !FlowRoute::rank(*step)) throw core::ArgumentError("--step wants a v9 step on the route, e.g. why_zandrel");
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
