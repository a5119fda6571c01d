/*
 * Draws the set-up sheets of the v9 onboarding, and the app-picker demo page that goes with one of
 * them, as named preview views. Each callback reads its flags into locals, then builds the sheet
 * already opened at the chosen step, so no tapping is needed to reach it. The sheets are laid over
 * a dimmed page, while the demo page goes into the flow's stage. The Orvessa sheet's view is
 * registered by a function of its own that takes the name and the look, so it can be added once
 * per look. The full-athan view also fills a preview store before its sheet is built.
 */
#include "tessarin/previews/onboarding_v9_features/onboarding_v9_setup_sheet_views.h"

#include <functional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/previews/onboarding_flows/onboarding_flow_views.h"
#include "tessarin/screens/onboarding_kit/onboarding_v9_tokens.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_full_athan_setup_sheet_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_orvessa_pages_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_orvessa_setup_sheet_v9.h"
#include "ui/widgets/basic.h"

namespace tessarin {

namespace {

// A sheet as it stands over its page: the navy page dimmed by the sheet's barrier, the sheet
// at the foot of the safe area.
ui::WidgetPtr overPage(ui::WidgetPtr sheet) {
  // The dimming covers the insets too, because both colour boxes lie outside the safe area. The
  // bottom inset is left to the sheet, which therefore reaches the screen's edge.
  return ui::ColoredBox({.color = OnboardingV9Colors::navy,
                         .child = ui::ColoredBox({.color = ui::Color(0xB8000000),
                                                  .child = ui::SafeArea({.bottom = false, .child = std::move(sheet)})})});
}

}  // namespace

// Registers the sheet's view under the given name in the given look. It sits outside the anonymous
// namespace and so has external linkage, unlike overPage.
void addOrvessaSetupSheetView(ui::raster::RenderRegistry& registry, const std::string& name, OrvessaSetupStepLookV9 look) {
  // Affects only the wording of the description; the sheet itself is given look.
  const bool legacy = look == OrvessaSetupStepLookV9::legacy;
  // look is captured by value because the registry calls this back after the function has
  // returned.
  addPhoneView(registry, name,
      std::string("the Orvessa set-up sheet") + (legacy ? " of the v4 and v5 flows" : "") +
          " at a step (--step permission|app-selection, default permission; --busy: its action running)",
      "      --step permission|app-selection  --busy  --rtl  --lang CODE\n", [look](const std::vector<std::string>& args) {
        bool apps = false, busy = false;
        auto lang = readPreviewOptions(args, [&](const std::string& o, const std::function<std::string()>& value) {
          // The assignment is meant: it sets the flag and its value, true, also tells the parser
          // that the option was handled.
          if (o == "--busy") return busy = true;
          if (o != "--step") return false;
          const std::string v = value();
          if (v != "permission" && v != "app-selection") throw core::ArgumentError("--step wants permission or app-selection");
          // Holds just two steps, so a flag is enough; false, the default, is the permission step.
          apps = v == "app-selection";
          return true;
        });
        ui::WidgetPtr sheet = OrvessaSetupBottomSheetV9({.source = "onboarding_v4",
                                                         .stepId = "orvessa_setup_question",
                                                         .look = look,
                                                         .step = apps ? OrvessaSetupSheetStepV9::appSelection : OrvessaSetupSheetStepV9::permission,
                                                         .showBusy = busy});
        return previewApp(overPage(sheet), previewAppOptions(lang));
      });
}

void registerOnboardingV9SetupSheetViews(ui::raster::RenderRegistry& registry) {
  addPhoneView(registry, "onboarding-v9.full-athan-setup",
      "the full-athan set-up sheet at a step (--step preview|prayers|permission, default preview; --playing: the preview "
      "playing; --busy: the permission asked)",
      "      --step prayers|permission  --playing  --busy  --rtl  --lang CODE\n", [](const std::vector<std::string>& args) {
        using Step = OnboardingFullAthanSheetStepV9;
        // Left empty until --step is given, so that an explicit preview can be told from no
        // choice. With --busy alone the sheet opens at permission, with --busy --step prayers it
        // stays at prayers, and with neither it opens at preview.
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
        // Runs on each drawing, so prayers stored by an earlier one don't show up in this one. The
        // reference matters: the values have to go into the store itself, not into a copy.
        auto& prefs = freshPreviewStore();
        // Gives the prayers step a mixed selection, three chosen and the others not. The write is
        // issued before the sheet is constructed but is not waited for.
        runtime::unawaited(prefs.setStringList(kOnboardingAthanUpsellPrayersKey, {"fajr", "maghrib", "isha"}), "preview store");
        // step was filled in above if the options left it empty, so it can be dereferenced here.
        return previewApp(overPage(OnboardingFullAthanSetupSheetV9(
                              {.alarmAvailable = true, .step = *step, .showPlaying = playing, .showBusy = busy})),
                          previewAppOptions(lang));
      });

  addOrvessaSetupSheetView(registry, "onboarding-v9.orvessa-setup", OrvessaSetupStepLookV9::v9);

  addPhoneView(registry, "onboarding-v9.orvessa-app-picker-demo",
      "the Orvessa app-picker demo page (--launched: the blocked screen grown and the Next button shown)",
      "      --launched  --rtl  --lang CODE\n", [](const std::vector<std::string>& args) {
        bool launched = false;
        // The value getter is left unnamed because this view's own option is a bare flag.
        auto lang = readPreviewOptions(args, [&](const std::string& o, const std::function<std::string()>&) {
          if (o != "--launched") return false;
          return launched = true;
        });
        // This is a page and not a sheet, so it goes into the stage under its own step id, without
        // the dimmed backdrop. launched picks the state it opens in, and the callback for moving
        // on is empty.
        return previewApp(inV9Stage(onboarding_v9::StepId::orvessaAppPickerDemo, OnboardingOrvessaAppPickerDemoPageV9([] {}, launched)),
                          previewAppOptions(lang));
      });
}

}  // namespace tessarin
