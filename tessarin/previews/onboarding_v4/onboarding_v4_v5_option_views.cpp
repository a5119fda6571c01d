/*
 * Registers the v5 pages as phone views, each through addV5Page. A run reads its options first,
 * then puts a new in-memory store into SharedPrefs, lets the chosen state's setter fill it, and
 * builds the page under an OnboardingProviderV3 made for "v5". That order matters because the
 * store is reached through one shared instance: a page built earlier could read what the last view
 * left there. The pages get empty callbacks, so pressing on leads nowhere.
 */
#include "tessarin/previews/onboarding_v4/onboarding_v4_v5_option_views.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/screens/onboarding_kit/onboarding_provider_v3.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_core_setup_pages_v4.h"
#include "tessarin/screens/onboarding_v4/pages/onboarding_setup_frame_v4.h"
#include "tessarin/screens/onboarding_v5/pages/onboarding_core_setup_pages_v5.h"
#include "tessarin/screens/onboarding_v5/pages/onboarding_fajr_pages_v5.h"
#include "tessarin/screens/onboarding_v5/pages/onboarding_orvessa_pages_v5.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"

namespace tessarin {

namespace {

using Store = platform::SharedPreferences;
using Setter = std::function<void(Store&)>;

// The setter for a state with nothing stored: the new store stays empty.
void noAnswer(Store&) {}

// A view of a v5 page: its states by name (the first the default), each filling the view's own
// store before the page is built over the v5 answer store, on the page navy inside the safe area.
void addV5Page(ui::raster::RenderRegistry& registry, std::string name, std::string description,
         std::vector<std::pair<std::string, Setter>> states, std::function<ui::WidgetPtr()> build,
         core::Duration advance = core::Duration::milliseconds(100)) {
  // Joined for the help text and the error alike: the location page gives "ask|default|granted".
  // `states` must hold at least one entry, since the first is the default.
  std::string names;
  for (const auto& [n, _] : states) names += (names.empty() ? "" : "|") + n;
  const bool several = states.size() > 1;
  auto run = [states, build, names](const std::vector<std::string>& args) {
    // Points into the lambda's own copy of `states`, so it stays valid for the whole run.
    const Setter* setter = &states.front().second;
    auto lang = readPreviewOptions(args, [&](const std::string& o, const std::function<std::string()>& value) {
      if (o != "--state") return false;
      const std::string wanted = value();
      // Cleared before the search, so that an unknown name ends as null and raises the error
      // instead of quietly drawing the default state.
      setter = nullptr;
      for (const auto& [n, s] : states)
        if (n == wanted) setter = &s;
      if (!setter) throw core::ArgumentError("--state wants " + names);
      return true;
    });
    // Runs after the options are read, so a bad --state throws before the shared store is
    // replaced.
    platform::SharedPrefs::setInstance(Store::inMemory());
    (*setter)(platform::SharedPrefs::instance());
    // Made once the setter has run, so neither the answers nor the page can see the store without
    // the state's values.
    auto answers = std::make_shared<OnboardingProviderV3>("v5", previewOnboardingServices());
    ui::WidgetPtr page = ui::ColoredBox({.color = ZandrelColor::deepNavy, .child = ui::SafeArea({.child = build()})});
    return previewApp(ui::ChangeNotifierProvider<OnboardingProviderV3>::value(answers, page), previewAppOptions(lang));
  };
  // A page with one state leaves --state out of its description and usage, though the parser still
  // takes that state's name.
  addPhoneView(registry, std::move(name), std::move(description) + (several ? " (--state " + names + ")" : ""),
               several ? "      --state " + names + "  --rtl  --lang CODE\n" : "", run, advance);
}

// The setter runs long after this call returns, so it holds copies of the city and the
// coordinates.
Setter place(std::string city, double lat, double lng) {
  return [=](Store& p) {
    runtime::unawaited(p.setString("cityName", city), "preview store");
    runtime::unawaited(p.setDouble("latitude", lat), "preview store");
    runtime::unawaited(p.setDouble("longitude", lng), "preview store");
  };
}

}  // namespace

void registerOnboardingV5OptionViews(ui::raster::RenderRegistry& registry) {
  // "default" stores the v4 page's own default constants, so it follows them if they change.
  // "granted" stores a place that differs from them.
  addV5Page(registry, "onboarding-v5.location",
      "the v5 location page: searching (nothing or the default stored), granted (a real location stored)",
      {{"ask", noAnswer},
       {"default", place(OnboardingLocationPageV4::kDefaultCityName, OnboardingLocationPageV4::kDefaultLatitude,
                         OnboardingLocationPageV4::kDefaultLongitude)},
       {"granted", place("Paris", 48.8566, 2.3522)}},
      [] { return OnboardingLocationPageV5([] {}); }, core::Duration::milliseconds(600));
  addV5Page(registry, "onboarding-v5.madhab", "the v5 madhab page (no scroll view, the Kaaba 260 wide)", {{"earlier", noAnswer}},
      [] { return OnboardingMadhabPageV5([] {}); });
  addV5Page(registry, "onboarding-v5.notifications", "the v5 notifications page with its animation", {{"ask", noAnswer}},
      [] { return OnboardingNotificationsPageV5([] {}); }, core::Duration::milliseconds(600));
  // The hook mid-way by default (--at-ms: 0-456 in, 1,368-1,748 out, the title 1,482-1,900).
  addV5Page(registry, "onboarding-v5.orvessa-intro", "the v5 Orvessa intro, its hook line mid-way (--at-ms N, default 900)",
      {{"hook", noAnswer}}, [] { return OnboardingOrvessaIntroPageV5([] {}); }, core::Duration::milliseconds(900));
  // The hook mid-way by default; the button from 3,150 ms.
  addV5Page(registry, "onboarding-v5.fajr-demo", "the v5 Smart Fajr Alarm story, its hook line mid-way (--at-ms N, default 900)",
      {{"hook", noAnswer}}, [] { return OnboardingFajrSmartAlarmDemoPageV5({.onNext = [] {}, .isActive = true}); },
      core::Duration::milliseconds(900));
  addV5Page(registry, "onboarding-v5.fajr-question", "the v5 Fajr question with the smart-alarm treatment (“Turn on”)",
      {{"treatment", noAnswer}},
      [] { return OnboardingFajrEasierQuestionPageV5({.onNext = [] {}, .smartAlarmTreatment = true}); });
  addV5Page(registry, "onboarding-v5.fajr-benefits", "the v5 Fajr benefits page with the quick scale (290 high)",
      {{"scale", noAnswer}}, [] { return OnboardingFajrBenefitsPageV5({.onNext = [] {}, .smartAlarmTreatment = true}); },
      core::Duration::seconds(2));
}

}  // namespace tessarin
