#include "tessarin/previews/post_onboarding/post_onboarding_views.h"

#include <string>
#include <vector>

#include "core/errors.h"
#include "tessarin/components/premium_onboarding/premium_post_onboarding_flow.h"
#include "tessarin/components/premium_onboarding/premium_post_onboarding_sheet.h"
#include "tessarin/components/premium_onboarding/premium_setup_banner.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/screens/onboarding/post_onboarding_splash_screen.h"
#include "ui/raster/render_registry.h"
#include "ui/widgets/basic.h"

namespace tessarin {
namespace {

PreviewAppOptions appOptions(const PreviewLanguage& language) {
  PreviewAppOptions options{.rtl = language.rtl};
  if (!language.lang.empty()) options.lang = language.lang;
  return options;
}

ui::WidgetPtr splashView(const std::vector<std::string>& args) {
  bool night = false;
  PreviewLanguage language = readPreviewOptions(args, [&](const std::string& option, const auto&) {
    if (option != "--night") return false;
    night = true;
    return true;
  });
  usePreviewStore();
  return previewApp(PostOnboardingSplashScreen({.isNight = night}), appOptions(language));
}

ui::WidgetPtr tourView(const std::vector<std::string>& args) {
  std::optional<PremiumOnboardingFeature> feature = PremiumOnboardingFeature::welcome;
  bool setUp = false;
  PreviewLanguage language = readPreviewOptions(args, [&](const std::string& option, const auto& value) {
    if (option == "--set-up") {
      setUp = true;
      return true;
    }
    if (option != "--page") return false;
    std::string key = value();
    feature.reset();
    for (auto f : kAllPremiumOnboardingFeatures)
      if (premiumOnboardingFeatureKey(f) == key) feature = f;
    if (!feature)
      throw core::ArgumentError("--page needs welcome, apple_watch, orvessa, smart_alarm, widgets, streaks, reminders, "
                                "app_icon or weather_themes");
    return true;
  });
  usePreviewStore();
  std::vector<PremiumOnboardingPage> pages{{PremiumOnboardingFeature::welcome, false}};
  if (*feature != PremiumOnboardingFeature::welcome) pages.push_back({*feature, setUp});
  pages.push_back({PremiumOnboardingFeature::reminders, false});
  int index = *feature == PremiumOnboardingFeature::welcome ? 0 : 1;
  return previewApp(ui::ColoredBox({.color = ui::Color(0xFF0B2E55),
                                    .child = ui::ColoredBox({.color = ui::Color(0x8A000000),
                                                             .child = ui::Align({.alignment = ui::Alignment::bottomCenter(),
                                                                                 .child = PremiumPostOnboardingSheet(
                                                                                     {.pages = pages, .entrySource = "debug", .initialPage = index})})})}),
                    appOptions(language));
}

ui::WidgetPtr bannerView(const std::vector<std::string>& args) {
  bool night = false;
  PreviewLanguage language = readPreviewOptions(args, [&](const std::string& option, const auto&) {
    if (option != "--night") return false;
    night = true;
    return true;
  });
  usePreviewStore();
  return previewApp(ui::ColoredBox({.color = night ? ui::Color(0xFF062447) : ui::Color(0xFFDCEBF7),
                                    .child = ui::Padding({.padding = ui::EdgeInsets::all(20),
                                                          .child = ui::Center({.child = PremiumSetupBanner({.isNight = night})})})}),
                    appOptions(language));
}

}  // namespace

void registerPostOnboardingViews(ui::raster::RenderRegistry& registry) {
  ui::raster::RenderableView splash;
  splash.name = "post-onboarding-splash";
  splash.description = "the splash after onboarding, before the tabs are revealed (--at-ms: its moment)";
  splash.optionsUsage = "      --night  --rtl  --lang CODE\n";
  splash.build = [] { return splashView({}); };
  splash.buildWithOptions = [](const std::vector<std::string>& args) { return splashView(args); };
  splash.defaults.advance = core::Duration::milliseconds(1800);
  onPhone(splash.defaults);
  registry.add(std::move(splash));

  ui::raster::RenderableView tour;
  tour.name = "feature-tour";
  tour.description = "a page of the feature tour after onboarding";
  tour.optionsUsage = "      --page KEY (welcome, apple_watch, orvessa, smart_alarm, widgets, streaks, reminders, app_icon,\n"
                      "      weather_themes)  --set-up (the feature is set up)  --rtl  --lang CODE\n";
  tour.build = [] { return tourView({}); };
  tour.buildWithOptions = [](const std::vector<std::string>& args) { return tourView(args); };
  tour.defaults.advance = core::Duration::milliseconds(800);
  onPhone(tour.defaults);
  registry.add(std::move(tour));

  ui::raster::RenderableView banner;
  banner.name = "premium-setup-banner";
  banner.description = "the prayers screen's banner inviting to finish setting up";
  banner.optionsUsage = "      --night  --rtl  --lang CODE\n";
  banner.build = [] { return bannerView({}); };
  banner.buildWithOptions = [](const std::vector<std::string>& args) { return bannerView(args); };
  banner.defaults.advance = core::Duration::milliseconds(100);
  onPhone(banner.defaults);
  registry.add(std::move(banner));
}

}  // namespace tessarin
