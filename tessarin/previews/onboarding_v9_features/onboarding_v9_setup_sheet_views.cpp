#include "tessarin/previews/onboarding_v9_features/onboarding_v9_setup_sheet_views.h"

#include <functional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/screens/onboarding_v9/components/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_full_athan_setup_sheet_v9.h"
#include "ui/widgets/basic.h"

namespace tessarin {

namespace {

// A sheet as it stands over its page: the navy page dimmed by the sheet's barrier, the sheet
// at the foot of the safe area.
ui::WidgetPtr overPage(ui::WidgetPtr sheet) {
  return ui::ColoredBox({.color = OnboardingV9Colors::navy,
                         .child = ui::ColoredBox({.color = ui::Color(0xB8000000),
                                                  .child = ui::SafeArea({.bottom = false, .child = std::move(sheet)})})});
}

PreviewAppOptions appOptions(const PreviewLanguage& l) {
  return {.lang = l.lang.empty() ? std::nullopt : std::optional<std::string>(l.lang), .rtl = l.rtl};
}

// The answers in a store of the view's own, so that drawing writes nothing of the user's.
platform::SharedPreferences& freshStore() {
  platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
  return platform::SharedPrefs::instance();
}

void add(ui::raster::RenderRegistry& registry, std::string name, std::string description, std::string usage,
         std::function<ui::WidgetPtr(const std::vector<std::string>&)> build) {
  ui::raster::RenderableView v;
  v.name = std::move(name);
  v.description = std::move(description);
  v.optionsUsage = std::move(usage);
  v.build = [build] { return build({}); };
  v.buildWithOptions = std::move(build);
  onPhone(v.defaults);
  registry.add(std::move(v));
}

}  // namespace

void registerOnboardingV9SetupSheetViews(ui::raster::RenderRegistry& registry) {
  add(registry, "onboarding-v9.full-athan-setup",
      "the full-athan set-up sheet at a step (--step preview|prayers|permission, default preview; --playing: the preview "
      "playing; --busy: the permission asked)",
      "      --step prayers|permission  --playing  --busy  --rtl  --lang CODE\n", [](const std::vector<std::string>& args) {
        using Step = OnboardingFullAthanSheetStepV9;
        std::optional<Step> step;
        bool playing = false, busy = false;
        auto lang = readPreviewOptions(args, [&](const std::string& o, const std::function<std::string()>& value) {
          if (o == "--playing") return playing = true;
          if (o == "--busy") return busy = true;
          if (o != "--step") return false;
          const std::string v = value();
          if (v == "preview") step = Step::preview;
          else if (v == "prayers") step = Step::prayers;
          else if (v == "permission") step = Step::permission;
          else throw core::ArgumentError("--step wants preview, prayers or permission");
          return true;
        });
        // Busy is the permission step's state.
        if (!step) step = busy ? Step::permission : Step::preview;
        auto& prefs = freshStore();
        runtime::unawaited(prefs.setStringList(kOnboardingAthanUpsellPrayersKey, {"fajr", "maghrib", "isha"}), "preview store");
        return previewApp(overPage(OnboardingFullAthanSetupSheetV9(
                              {.alarmAvailable = true, .step = *step, .showPlaying = playing, .showBusy = busy})),
                          appOptions(lang));
      });
}

}  // namespace tessarin
