/*
 * Registers the opening, why-Zandrel, customisation and final pages as phone views. Each builder
 * reads its options, brings the page into the wanted state and frames it in the stage on its step.
 * The second slide is reached by really pressing on from the first, while the final page takes its
 * state from the preference store, which is filled before the page is built.
 */
#include "tessarin/previews/onboarding_v9_pages/onboarding_v9_welcome_views.h"

#include <optional>
#include <string>

#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/previews/onboarding_flows/onboarding_flow_views.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_customisation_start_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_final_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_salaam_page_v9.h"
#include "tessarin/screens/onboarding_v9/pages/onboarding_why_zandrel_page_v9.h"
#include "core/errors.h"
#include "ui/widgets/binding.h"
#include "ui/raster/render_registry.h"
#include "ui/widgets/basic.h"

namespace tessarin {

using onboarding_v9::StepId;

void registerOnboardingV9WelcomeViews(ui::raster::RenderRegistry& registry) {
  // No advance is passed, so the phone view's own default applies; the reveal from 3.6 s on is
  // seen by giving --at-ms.
  addPhoneView(registry, "onboarding-v9.salaam",
      "the v9 salaam page: the timelapse sweeping, revealed from 3.6 s (--at-ms N picks the moment)",
      "      --rtl  --lang CODE  (the host's --at-ms N)\n", [](const std::vector<std::string>& args) {
        auto lang = readPreviewOptions(args);
        return previewApp(inV9Stage(StepId::salaam, OnboardingSalaamPageV9({})), previewAppOptions(lang));
      });
  addPhoneView(registry, "onboarding-v9.why-zandrel",
      "the v9 why-Zandrel page on a slide (1 no ads, 2 the amaanah, 3 built by Muslims: the third as after a"
      " backward arrival, the second reached by Next), drawn once its entrance is over (--at-ms N picks the moment)",
      "      --slide 2|3 (default 1)  --rtl  --lang CODE  (the host's --at-ms N)\n",
      [](const std::vector<std::string>& args) {
        int slide = 1;
        auto lang = readPreviewOptions(args, [&](const std::string& o, const std::function<std::string()>& value) {
          if (o != "--slide") return false;
          const std::string v = value();
          // The whole text is compared, not just its first character, so "12" is refused. After
          // this check the value is one digit, and subtracting '0' turns it into a number: '3'
          // gives 3.
          if (v != "1" && v != "2" && v != "3") throw core::ArgumentError("--slide wants 1, 2 or 3");
          slide = v[0] - '0';
          return true;
        });
        // The key is held by a shared pointer so that the builder and the callback after the frame
        // refer to the same one. Only slide 2 needs it.
        auto key = std::make_shared<ui::GlobalKey<OnboardingWhyZandrelPageV9State>>();
        if (slide == 2) {
          // Next on the first slide, after its first frame.
          auto pending = std::make_shared<bool>(true);
          return previewApp(inV9Stage(StepId::whyZandrel, ui::Builder([key, pending](ui::BuildContext&) -> ui::WidgetPtr {
                              if (*pending) {
                                *pending = false;
                                // Before the first frame the key has no state to return, so the
                                // step forward is put off until the frame is done. The null check
                                // covers a page that has gone by then.
                                ui::Binding::instance().addPostFrameCallback([key](core::Duration) {
                                  if (auto* s = key->currentState()) s->handleNext();
                                });
                              }
                              // Every rebuild passes the same key, which lets the page keep its
                              // state; with a new key it would start again on the first slide.
                              return OnboardingWhyZandrelPageV9({.key = *key});
                            })),
                            previewAppOptions(lang));
        }
        // Slides 1 and 3 need no tap: the page opens on the first slide, or on the last when told
        // that the user came back to it.
        return previewApp(inV9Stage(StepId::whyZandrel, OnboardingWhyZandrelPageV9({.arrivedBackward = slide == 3})), previewAppOptions(lang));
      },
      core::Duration::milliseconds(2400));
  addPhoneView(registry, "onboarding-v9.customisation",
      "the v9 customisation start page, its astrolabe assembled and drifting (--at-ms N picks the moment)",
      "      --rtl  --lang CODE  (the host's --at-ms N)\n",
      [](const std::vector<std::string>& args) {
        auto lang = readPreviewOptions(args);
        return previewApp(inV9Stage(StepId::customizationStart, OnboardingCustomisationStartPageV9([] {}, true)), previewAppOptions(lang));
      },
      core::Duration::milliseconds(2600));
  addPhoneView(registry, "onboarding-v9.final",
      "the v9 final page with a stored place (London), or without one (--unlocated)",
      "      --unlocated  --rtl  --lang CODE\n", [](const std::vector<std::string>& args) {
        bool unlocated = false;
        auto lang = readPreviewOptions(args, [&](const std::string& o, const std::function<std::string()>&) {
          if (o != "--unlocated") return false;
          unlocated = true;
          return true;
        });
        // The store has to be the preview's before the reference below is taken, or the edits
        // would go to whichever store was in use.
        usePreviewStore();
        auto& prefs = platform::SharedPrefs::instance();
        // Both cases touch both coordinates, so the result does not depend on what the store held
        // before: --unlocated removes them, and the default writes central London.
        if (unlocated) {
          runtime::unawaited(prefs.remove("latitude"), "view");
          runtime::unawaited(prefs.remove("longitude"), "view");
        } else {
          runtime::unawaited(prefs.setDouble("latitude", 51.5074), "view");
          runtime::unawaited(prefs.setDouble("longitude", -0.1278), "view");
        }
        // Built last, so the page sees the coordinates as just stored or removed.
        return previewApp(inV9Stage(StepId::finalStep, OnboardingFinalPageV9({})), previewAppOptions(lang));
      });
}

}  // namespace tessarin
