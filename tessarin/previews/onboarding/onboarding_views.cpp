/*
 * Registers two pictures by name, the onboarding loading screen and the experiments sheet. When
 * one is drawn, its args go through readPreviewOptions, whose callback takes the view's own option
 * and refuses the rest. The builder then installs the preview store, sets the state its screen
 * needs and hands the widget tree to previewApp. For the sheet this order matters, since its pins
 * are applied only once the store and the environment are in place.
 */
#include "tessarin/previews/onboarding/onboarding_views.h"

#include <string>
#include <vector>

#include "core/errors.h"
#include "platform/app_lifecycle.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/components/onboarding_experiments/onboarding_experiments_preview_sheet.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/screens/onboarding_loading/onboarding_loading_screen.h"
#include "tessarin/services/onboarding/onboarding_experiments_preview.h"
#include "tessarin/utils/environment.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/raster/render_registry.h"
#include "ui/widgets/basic.h"

namespace tessarin {
namespace {

// The route the screen opens, named on the app's navy.
ui::WidgetPtr openedRoute(const std::string& route) {
  return ui::ColoredBox({.color = ui::Color(0xFF06122C),
                         .child = ui::Center({.child = MediumTextWidget({.text = route, .isBold = true})})});
}

// The screen as a new user meets it, in the foreground; its decision is known at once.
ui::WidgetPtr loadingView(const std::vector<std::string>& args) {
  bool v9 = false;
  PreviewLanguage language = readPreviewOptions(args, [&v9](const std::string& option, const auto&) {
    if (option != "--v9") return false;
    v9 = true;
    return true;
  });
  usePreviewStore();
  platform::AppLifecycle::instance().setState(platform::AppLifecycleState::resumed);
  std::string route = v9 ? "/onboarding_v9" : "/onboarding_v4";
  PreviewAppOptions options{.rtl = language.rtl, .routePage = openedRoute};
  // An empty language is not passed on, so options.lang keeps its own default instead of becoming
  // an empty code.
  if (!language.lang.empty()) options.lang = language.lang;
  // The callback holds its own copy of the route, because the screen may call it after this
  // function has returned. With --v9 it yields /onboarding_v9, which openedRoute can then print as
  // the page's text.
  return previewApp(OnboardingLoadingScreen({.decide = [route] { return runtime::Future<std::string>::value(route); }}),
                    options);
}

// The sheet at the bottom of a dimmed salaam page, with the given pins.
ui::WidgetPtr experimentsView(const std::vector<std::string>& args) {
  std::vector<std::pair<std::string, std::string>> pins;
  PreviewLanguage language = readPreviewOptions(args, [&pins](const std::string& option, const auto& value) {
    if (option != "--pin") return false;
    std::string pin = value();
    // The first '=' splits the pin: onboarding-v9=control has it at index 13, which gives the
    // experiment onboarding-v9 and the arm control, while a=b=c gives a and b=c. A pin with no '='
    // or with an empty side throws.
    size_t eq = pin.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == pin.size())
      throw core::ArgumentError("--pin needs EXP=ARM (onboarding-v9=control)");
    pins.emplace_back(pin.substr(0, eq), pin.substr(eq + 1));
    return true;
  });
  usePreviewStore();
  setCurrentEnvironment(Environment::staging);
  // The pins wait in a list until here so that setArm runs against the preview store and the
  // staging environment, wherever --pin stood among the args. They are applied in the order given.
  for (const auto& [experiment, arm] : pins) {
    runtime::unawaited(OnboardingExperimentsPreview::setArm(experiment, arm), "preview pin");
  }
  PreviewAppOptions options{.rtl = language.rtl};
  if (!language.lang.empty()) options.lang = language.lang;
  // The v9 background lies under black at alpha 0x8A, that is 138 of 255 or about 54 percent, and
  // the sheet is drawn above both.
  return previewApp(ui::ColoredBox({.color = OnboardingLoadingScreen::kV9Background,
                                    .child = ui::ColoredBox({.color = ui::Color(0x8A000000),
                                                             .child = ui::Align({.alignment = ui::Alignment::bottomCenter(),
                                                                                 .child = OnboardingExperimentsPreviewSheet()})})}),
                    options);
}

}  // namespace

void registerOnboardingViews(ui::raster::RenderRegistry& registry) {
  ui::raster::RenderableView loading;
  loading.name = "onboarding-loading";
  loading.description = "the onboarding loading screen: the badge plays while the decision is made (--at-ms: its moment)";
  loading.optionsUsage = "      --v9  (the decision is the v9 flow: its navy)  --rtl  --lang CODE\n";
  loading.build = [] { return loadingView({}); };
  loading.buildWithOptions = [](const std::vector<std::string>& args) { return loadingView(args); };
  loading.defaults.advance = core::Duration::milliseconds(1200);
  // The defaults have to be complete before add, because the view is moved into the registry
  // there.
  onPhone(loading.defaults);
  registry.add(std::move(loading));

  ui::raster::RenderableView sheet;
  sheet.name = "onboarding-experiments";
  sheet.description = "the internal builds' onboarding experiments sheet with its pins";
  sheet.optionsUsage = "      --pin EXP=ARM (repeatable)  --rtl  --lang CODE\n";
  sheet.build = [] { return experimentsView({}); };
  sheet.buildWithOptions = [](const std::vector<std::string>& args) { return experimentsView(args); };
  sheet.defaults.advance = core::Duration::milliseconds(100);
  onPhone(sheet.defaults);
  registry.add(std::move(sheet));
}

}  // namespace tessarin
