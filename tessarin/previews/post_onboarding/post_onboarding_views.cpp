/*
 * Builds three preview pictures of what follows onboarding and registers them with the render
 * registry. Each builder reads its options first, so a bad one throws before the preview store is
 * set up, then calls usePreviewStore and wraps its widget with previewApp, passing the chosen
 * language on. The registration helper ties a builder to its name, its usage text and how far the
 * clock is advanced for the picture.
 */
#include "tessarin/previews/post_onboarding/post_onboarding_views.h"

#include <string>
#include <vector>

#include "core/errors.h"
#include "tessarin/components/premium_onboarding/premium_post_onboarding_flow.h"
#include "tessarin/components/premium_onboarding/premium_post_onboarding_sheet.h"
#include "tessarin/components/premium_onboarding/premium_setup_banner.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/screens/onboarding/post_onboarding_splash_screen.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/raster/render_registry.h"
#include "ui/raster/vector_animation.h"
#include "ui/widgets/basic.h"

namespace tessarin {
namespace {

// The language options and --night.
PreviewLanguage readNight(const std::vector<std::string>& args, bool& night) {
  // Returning false tells readPreviewOptions that the option is not this view's own. night is
  // captured by reference and is written only when the flag is met, so the caller must initialise
  // it.
  return readPreviewOptions(args, [&night](const std::string& option, const auto&) {
    if (option != "--night") return false;
    night = true;
    return true;
  });
}

ui::WidgetPtr splashView(const std::vector<std::string>& args) {
  bool night = false;
  PreviewLanguage language = readNight(args, night);
  usePreviewStore();
  return previewApp(PostOnboardingSplashScreen({.isNight = night}), previewAppOptions(language));
}

ui::WidgetPtr tourView(const std::vector<std::string>& args) {
  std::optional<PremiumOnboardingFeature> feature = PremiumOnboardingFeature::welcome;
  bool setUp = false;
  PreviewLanguage language = readPreviewOptions(args, [&](const std::string& option, const auto& value) {
    if (option == "--set-up") {
      setUp = true;
      return true;
    }
    // value() is called only once the name has matched, so an option that belongs to another
    // reader keeps its argument.
    if (option != "--page") return false;
    std::string key = value();
    // The welcome default is cleared before the search, so an unknown key leaves feature empty and
    // throws instead of quietly showing the welcome page. Past this reader feature therefore holds
    // a value, and the dereferences below rely on that.
    feature.reset();
    for (auto f : kAllPremiumOnboardingFeatures)
      if (premiumOnboardingFeatureKey(f) == key) feature = f;
    if (!feature)
      throw core::ArgumentError("--page needs welcome, apple_watch, orvessa, smart_alarm, widgets, streaks, reminders, "
                                "app_icon or weather_themes");
    return true;
  });
  usePreviewStore();
  // The tour runs from welcome to reminders, with the requested feature between them. "--page
  // widgets --set-up" gives welcome, widgets (set up), reminders and opens at index 1; without
  // --page the list is welcome, reminders and opens at index 0. setUp reaches only the requested
  // page, so it changes nothing for welcome.
  std::vector<PremiumOnboardingPage> pages{{PremiumOnboardingFeature::welcome, false}};
  if (*feature != PremiumOnboardingFeature::welcome) pages.push_back({*feature, setUp});
  pages.push_back({PremiumOnboardingFeature::reminders, false});
  int index = *feature == PremiumOnboardingFeature::welcome ? 0 : 1;
  // As the tour opens in the app: the shown page's animation is loaded before the sheet.
  if (auto asset = premiumOnboardingAnimationAsset(pages[index].feature)) ui::raster::VectorAnimationCache::get(*asset);
  // The inner colour's alpha of 0x8A lays black at 138/255, about 54 percent, over the blue, so
  // the sheet stands on a dimmed page.
  return previewApp(ui::ColoredBox({.color = ui::Color(0xFF0B2E55),
                                    .child = ui::ColoredBox({.color = ui::Color(0x8A000000),
                                                             .child = ui::Align({.alignment = ui::Alignment::bottomCenter(),
                                                                                 .child = PremiumPostOnboardingSheet(
                                                                                     {.pages = pages, .entrySource = "debug", .initialPage = index})})})}),
                    previewAppOptions(language));
}

ui::WidgetPtr bannerView(const std::vector<std::string>& args) {
  bool night = false;
  PreviewLanguage language = readNight(args, night);
  usePreviewStore();
  return previewApp(ui::ColoredBox({.color = night ? ZandrelColor::sheetNavy : ui::Color(0xFFDCEBF7),
                                    .child = ui::Padding({.padding = ui::EdgeInsets::all(20),
                                                          .child = ui::Center({.child = PremiumSetupBanner({.isNight = night, .onTap = [] {}, .onDismiss = [] {}})})})}),
                    previewAppOptions(language));
}

}  // namespace

void registerPostOnboardingViews(ui::raster::RenderRegistry& registry) {
  auto add = [&registry](const char* name, const char* description, const char* usage,
                         ui::WidgetPtr (*build)(const std::vector<std::string>&), int advanceMs) {
    ui::raster::RenderableView view;
    view.name = name;
    view.description = description;
    view.optionsUsage = usage;
    // Without options the same builder runs on an empty list, so both entry points share one set
    // of defaults. build is a plain function pointer copied into the lambda, which stays valid
    // after add has returned.
    view.build = [build] { return build({}); };
    view.buildWithOptions = build;
    view.defaults.advance = core::Duration::milliseconds(advanceMs);
    onPhone(view.defaults);
    registry.add(std::move(view));
  };
  add("post-onboarding-splash", "the splash after onboarding, before the tabs are revealed (--at-ms: its moment)",
      "      --night  --rtl  --lang CODE\n", splashView, 1800);
  add("feature-tour", "a page of the feature tour after onboarding",
      "      --page KEY (welcome, apple_watch, orvessa, smart_alarm, widgets, streaks, reminders, app_icon,\n"
      "      weather_themes)  --set-up (the feature is set up)  --rtl  --lang CODE\n",
      tourView, 800);
  add("premium-setup-banner", "the prayers screen's banner inviting to finish setting up", "      --night  --rtl  --lang CODE\n",
      bannerView, 100);
}

}  // namespace tessarin
