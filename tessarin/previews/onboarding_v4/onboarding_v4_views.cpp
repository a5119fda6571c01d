#include "tessarin/previews/onboarding_v4/onboarding_v4_views.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/errors.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_core_setup_pages_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_setup_frame_v4.h"
#include "ui/widgets/basic.h"

namespace tessarin {

namespace {

using Store = platform::SharedPreferences;
using Setter = std::function<void(Store&)>;

void none(Store&) {}

// One view per page: its states by name (the first in `order` the default), each filling a
// store of the view's own before the page is built, on the page navy inside the safe area.
void add(ui::raster::RenderRegistry& registry, std::string name, std::string description,
         std::vector<std::pair<std::string, Setter>> states, std::function<ui::WidgetPtr()> build) {
  std::string names;
  for (const auto& [n, _] : states) names += (names.empty() ? "" : "|") + n;
  ui::raster::RenderableView v;
  v.name = std::move(name);
  v.description = std::move(description) + (states.size() > 1 ? " (--state " + names + ")" : "");
  if (states.size() > 1) v.optionsUsage = "      --state " + names + "  --rtl  --lang CODE\n";
  const std::map<std::string, Setter> byName(states.begin(), states.end());
  auto run = [byName, first = states.front().first, build, names](const std::vector<std::string>& args) {
    std::string state = first;
    auto lang = readPreviewOptions(args, [&](const std::string& o, const std::function<std::string()>& value) {
      if (o != "--state") return false;
      state = value();
      if (!byName.contains(state)) throw core::ArgumentError("--state wants " + names);
      return true;
    });
    platform::SharedPrefs::setInstance(Store::inMemory());
    byName.at(state)(platform::SharedPrefs::instance());
    return previewApp(ui::ColoredBox({.color = onboarding_v4::kPageNavy, .child = ui::SafeArea({.child = build()})}),
                      {.lang = lang.lang.empty() ? std::nullopt : std::optional<std::string>(lang.lang), .rtl = lang.rtl});
  };
  v.build = [run] { return run({}); };
  v.buildWithOptions = run;
  onPhone(v.defaults);
  registry.add(std::move(v));
}

Setter place(std::optional<std::string> city, double lat, double lng) {
  return [=](Store& p) {
    if (city) runtime::unawaited(p.setString("cityName", *city), "preview store");
    runtime::unawaited(p.setDouble("latitude", lat), "preview store");
    runtime::unawaited(p.setDouble("longitude", lng), "preview store");
  };
}

Setter flag(const char* key, bool value) {
  return [=](Store& p) { runtime::unawaited(p.setBool(key, value), "preview store"); };
}

}  // namespace

void registerOnboardingV4Views(ui::raster::RenderRegistry& registry) {
  add(registry, "onboarding-v4.setup-start", "the v4 set-up start page", {{"start", none}},
      [] { return OnboardingSetupStartPageV4([] {}); });
  add(registry, "onboarding-v4.location", "the v4 location page: asking, the default stored, a fix without a city",
      {{"ask", none},
       {"default", place(OnboardingLocationPageV4::kDefaultCityName, OnboardingLocationPageV4::kDefaultLatitude,
                         OnboardingLocationPageV4::kDefaultLongitude)},
       {"coordinates", place(std::nullopt, 51.5072, -0.1276)}},
      [] { return OnboardingLocationPageV4([] {}); });
  add(registry, "onboarding-v4.always-location", "the v4 always-location page asking for “Always”", {{"ask", none}},
      [] { return OnboardingAlwaysLocationPageV4([] {}); });
  add(registry, "onboarding-v4.madhab", "the v4 madhab page: earlier preselected, later from the stored flag",
      {{"earlier", none}, {"later", flag("earlierAsrTime", false)}},
      [] { return OnboardingMadhabPageV4([] {}); });
  add(registry, "onboarding-v4.notifications", "the v4 notifications page: not asked, or allowed before",
      {{"ask", none}, {"allowed", flag("hasNotificationsPermission", true)}},
      [] { return OnboardingNotificationsPageV4([] {}); });
}

}  // namespace tessarin
