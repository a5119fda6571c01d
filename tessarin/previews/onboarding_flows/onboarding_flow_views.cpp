#include "tessarin/previews/onboarding_flows/onboarding_flow_views.h"

#include <memory>
#include <optional>
#include <string>

#include "core/errors.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/screens/onboarding_v9/stage/onboarding_v9_stage.h"
#include "ui/raster/render_registry.h"

namespace tessarin {

namespace {

using namespace onboarding_v9;

// Resumes on the given step at once and touches nothing: the session of a fresh phone with a
// Live Activity, no watch.
class PreviewEffects final : public Effects {
 public:
  explicit PreviewEffects(StepId step) : step_(step) {}
  runtime::Future<SessionFacts> environment() override { return facts(); }
  RouteFacts captureFacts(const SessionFacts& session) override {
    return {.session = session, .notificationPermissionPending = false, .dateOfBirthGiven = true};
  }
  void markFlowStarted() override {}
  std::optional<std::string> readLastStepId() override { return wire(step_); }
  void saveLastStepId(StepId) override {}
  void trackStarted(const std::optional<std::string>&) override {}
  void trackStepViewed(StepId, Position) override {}
  void trackStepPageViewed(StepId, int, int) override {}
  void trackBack(StepId, StepId) override {}
  void announceStep(Position) override {}
  runtime::Future<void> warm(std::vector<onboarding_route::WarmAsset>) override { co_return; }
  bool scheduleEarlyNotifications() override { return true; }
  void crossed(Crossing) override {}
  runtime::Future<void> complete() override { co_return; }

 private:
  static runtime::Future<SessionFacts> facts() {
    co_return SessionFacts{.liveActivity = true, .mosquePlatform = true, .fajrSmartAlarm = true, .alarmAvailable = true};
  }
  StepId step_;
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
}

}  // namespace tessarin
