/*
 * Registers single onboarding pages, mostly of the v3 flow, together with a sheet of shared
 * controls and a sample notification. Most pages are described by a PageView, which addPageView
 * turns into a registry entry with usage text and one function that parses the args, fills a new
 * in-memory store and builds the page. The pages read their situation from that shared store, so
 * it must be filled before the page is built. The controls and the notification are registered by
 * hand, as they have no states and take no --pref.
 */
#include "tessarin/previews/onboarding_v3/onboarding_v3_views.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/errors.h"
#include "platform/shared_preferences.h"
#include "runtime/future_utils.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/screens/onboarding/onboarding_madhab_page.h"
#include "tessarin/screens/onboarding_kit/onboarding_paragraph.h"
#include "tessarin/screens/onboarding_v2/pages/onboarding_page_madhab_v2.h"
#include "tessarin/screens/onboarding_kit/onboarding_accessibility.h"
#include "tessarin/screens/onboarding_kit/onboarding_button.h"
#include "tessarin/screens/onboarding_v3/pages/onboarding_content_pages.h"
#include "tessarin/screens/onboarding_v3/pages/onboarding_location_pages_v3.h"
#include "tessarin/screens/onboarding_v3/pages/onboarding_page_final_v3.h"
#include "tessarin/screens/onboarding_v3/pages/onboarding_setup_pages_v3.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/auto_pilot_pill_widget.h"
#include "tessarin/widgets/mock_notification_card/mock_notification_card.h"
#include "ui/raster/render_registry.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

using Prefs = platform::SharedPreferences;
using States = std::map<std::string, std::function<void(Prefs&)>>;

// "K=V": true/false a bool, a number a double, else the text.
void storePref(Prefs& prefs, const std::string& entry) {
  // The key ends at the first '=' and may not be empty. The value may be, and is then stored as an
  // empty text.
  const auto eq = entry.find('=');
  if (eq == std::string::npos || eq == 0) throw core::ArgumentError("--pref wants KEY=VALUE");
  const std::string key = entry.substr(0, eq), value = entry.substr(eq + 1);
  if (value == "true" || value == "false") {
    runtime::unawaited(prefs.setBool(key, value == "true"), "view store");
    return;
  }
  double number = 0;
  // The whole value has to be a number, so the end of the parse is compared with the end of the
  // text. 51.5 is stored as a double, whereas 20 mins stops after the 20 and is kept as text. A
  // whole number such as 20 also becomes a double here, which matters to a page that reads the key
  // as another type.
  auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (ec == std::errc() && end == value.data() + value.size() && !value.empty()) {
    runtime::unawaited(prefs.setDouble(key, number), "view store");
  } else {
    runtime::unawaited(prefs.setString(key, value), "view store");
  }
}

// Used by the states below, where the caller's argument gives the value and nothing is parsed from
// text as it is in storePref.
void set(Prefs& p, const std::string& key, platform::PrefValue v) {
  runtime::unawaited(p.set(key, std::move(v)), "view store");
}

// The colour lies outside the safe area, so the navy also fills the strips that SafeArea keeps
// free of content.
ui::WidgetPtr page(ui::WidgetPtr child) {
  return ui::ColoredBox(
      {.color = ZandrelColor::deepNavy, .child = ui::SafeArea({.child = std::move(child)})});
}

// One page: its states (the first listed is the default), --pref, and flags of its own.
struct PageView {
  std::string name, description;
  // Each state is a function that writes its preferences to the new store. The map sorts by name,
  // so the order in which states are written at the registration is lost.
  States states{};
  // Because the map is sorted, the default has to be named here. It must be a key of states
  // whenever there are any, since a run without --state looks it up with at(), which throws for a
  // missing key. It stays empty for a page without states.
  std::string firstState{};
  std::vector<std::string> flags{};  // shown one at a time
  // Called once the store is filled, with the flags that were given, in their order. It may still
  // write to the store before it makes the page, as the final page does.
  std::function<ui::WidgetPtr(const std::vector<std::string>& flags)> build;
};

void addPageView(ui::raster::RenderRegistry& registry, PageView p) {
  std::string names, others;
  // For the location page, names becomes ask|coordinates|default|found and others becomes
  // coordinates|default|found, in the map's order. For the notifications page others is just
  // granted, which has no bar, so the usage line falls back to ask|granted.
  for (const auto& [n, _] : p.states) {
    names += (names.empty() ? "" : "|") + n;
    if (n != p.firstState) others += (others.empty() ? "" : "|") + n;
  }
  ui::raster::RenderableView v;
  v.name = p.name;
  v.description =
      p.description + (names.empty() ? "" : " (--state " + names + ", default " + p.firstState + ")");
  // The listing names the states besides the default (the every-view check draws each once);
  // a single one keeps the default beside it so that it reads as a list.
  if (!names.empty())
    v.optionsUsage = "      --state " + (others.find('|') != std::string::npos ? others : names) + "\n";
  for (const auto& f : p.flags) v.optionsUsage += "      " + f + "\n";
  v.optionsUsage += "      --pref KEY=VALUE  --rtl  --lang CODE  (the host's --at-ms N)\n";
  // The description and the names are copied into the function, because the registry calls it
  // after addPageView has returned and its parameters are gone.
  auto run = [p, names](const std::vector<std::string>& args) {
    std::string state = p.firstState;
    std::vector<std::string> prefs, flags;
    auto lang =
        readPreviewOptions(args, [&](const std::string& o, const std::function<std::string()>& value) {
          // A page without states does not take --state, so the option falls through to the final
          // false, as an unknown one does. An unlisted name throws here, before the store is
          // replaced.
          if (o == "--state" && !names.empty()) {
            state = value();
            if (!p.states.contains(state)) throw core::ArgumentError("--state wants " + names);
            return true;
          }
          if (o == "--pref") {
            // The entries are only collected at this point, because the store they belong to does
            // not exist until all options have been read.
            prefs.push_back(value());
            return true;
          }
          // A flag has to match a listed one exactly. Repeats are kept, so a build function should
          // test for presence and not for a count.
          if (std::find(p.flags.begin(), p.flags.end(), o) != p.flags.end()) {
            flags.push_back(o);
            return true;
          }
          return false;
        });
    // Each run starts from an empty store, so nothing written for an earlier picture shows up in
    // this one.
    platform::SharedPrefs::setInstance(platform::SharedPreferences::inMemory());
    auto& store = platform::SharedPrefs::instance();
    // The state goes in first and the --pref entries after it, so an explicit entry wins whatever
    // the order of the args. With --pref cityName=Leeds --state found, the state writes Birmingham
    // and the entry then replaces it with Leeds.
    if (!p.states.empty()) p.states.at(state)(store);
    for (const auto& e : prefs) storePref(store, e);
    return previewApp(page(p.build(flags)), previewAppOptions(lang));
  };
  // Both entry points share the one function, so the plain view is the same as a run with no args:
  // the default state and no flags.
  v.build = [run] { return run({}); };
  v.buildWithOptions = run;
  onPhone(v.defaults);
  registry.add(std::move(v));
}

// Adapts a page maker without parameters to the signature of PageView::build by dropping the
// flags. It suits pages that list none; with a listed flag, the option would be accepted and have
// no effect.
std::function<ui::WidgetPtr(const std::vector<std::string>&)> simply(std::function<ui::WidgetPtr()> f) {
  return [f](const std::vector<std::string>&) { return f(); };
}

// The state that leaves the new store empty. It is a real function because the chosen state is
// called without a check, and an empty std::function would throw.
void nothing(Prefs&) {}

ui::WidgetPtr controls(ui::BuildContext& context) {
  // The texts are looked up from the context, so this must be built below the app that provides
  // the localizations. That is why its view wraps it in a Builder.
  const auto& l10n = *AppLocalizations::of(context);
  auto gap = [] { return ui::SizedBox({.height = 12}); };
  // The column scrolls, so the samples may be taller than the phone. The progress bar's filled
  // part is 3.0 / 37 of the width, about 8 percent, and has to agree with the step 3 of 37
  // announced by the semantics around it. The 3.0 matters, as 3 / 37 in integers would be 0. The
  // three newer buttons show the enabled, disabled and loading states; the legacy pills follow
  // with short, loading and long content.
  return ui::SingleChildScrollView(
      {.child = ui::Padding(
           {.padding = ui::EdgeInsets::all(20),
            .child = ui::Column(
                {.children = {OnboardingStepProgressSemantics(
                                  3, 37,
                                  ui::Container(
                                      {.decoration = ui::BoxDecoration{.color = ui::Color(0x1A9E9E9E),
                                                                       .borderRadius = ui::BorderRadius::circular(
                                                                           5)},
                                       .height = 10,
                                       .child =
                                           ui::FractionallySizedBox(
                                               {.widthFactor = 3.0 / 37,
                                                .alignment = ui::AlignmentDirectional::centerStart(),
                                                .child = ui::DecoratedBox(
                                                    {.decoration = {.color = ZandrelColor::coral, .borderRadius = ui::BorderRadius::circular(5)}})})})),
                              gap(),
                              ui::Align({.alignment = ui::AlignmentDirectional::centerStart(),
                                         .child = AutoPilotPill()}),
                              gap(),
                              OnboardingText(l10n.onboardingSalaamBody()), gap(),
                              OnboardingParagraph(l10n.onboardingMadhabText()), gap(),
                              OnboardingButton({.onPressed = [] {}, .label = l10n.onboardingNext()}),
                              OnboardingButton({.onPressed = [] {},
                                                .label = l10n.onboardingSelectPermission(),
                                                .enabled =
                                                    false}),
                              OnboardingButton(
                                  {.label = l10n.onboardingNext(), .loading = true, .enabled = false}),
                              ui::Row({.children = {OnBoardingNextBtn({.onTap = [] {}, .label = "Next"}),
                                                    ui::SizedBox({.width = 12}),
                                                    OnBoardingNextBtn({.onTap = [] {}, .loading = true})}}),
                              ui::Center(
                                  {.child =
                                       OnBoardingNextBtn({.onTap = [] {}, .label = "Select Permission"})})},
                 .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})});
}

// Turns an option's value into a notification kind, or throws a message that names the option and
// lists the accepted names, so --kind and --second share one check.
MockNotification kindNamed(const std::string& option, const std::string& name) {
  if (auto k = mockNotificationNamed(name)) return *k;
  std::string all;
  // The list is made by casting 0 up to the count to the enum, so the enum's values have to run
  // from 0 without gaps for the message to be right.
  for (int i = 0; i < kMockNotificationCount; ++i)
    all += (i ? "|" : "") + std::string(mockNotificationName(MockNotification(i)));
  throw core::ArgumentError(option + " wants " + all);
}

}  // namespace

void registerOnboardingV3Views(ui::raster::RenderRegistry& registry) {
  // The pages get empty callbacks here and below, so pressing their button leads nowhere and each
  // picture stays on its own page.
  addPageView(registry, {.name = "onboarding-v3.salaam",
                 .description = "the v3 greeting",
                 .build = simply([] { return OnboardingSalaamPage([] {}); })});
  addPageView(registry, {.name = "onboarding-v3.rating",
                 .description = "the v3 social-proof page",
                 .build = simply([] { return OnboardingRatingPage([] {}); })});
  addPageView(registry, {.name = "onboarding-v3.section-start",
                 .description = "the v3 section opener (the goals section's texts)",
                 .build = simply([] {
                   return OnboardingSectionStartPage(
                       {.onNext = [] {},
                        .picturePath = "assets/onboarding/arrow_target.webp",
                        .title = [](const AppLocalizations& l) { return l.onboardingGoalsStart(); },
                        .note = [](const AppLocalizations& l) { return l.onboardingAnonymousAnswers(); },
                        .buttonLabel = [](const AppLocalizations& l) { return l.onboardingBismillah(); }});
                 })});
  addPageView(registry, {.name = "onboarding-v3.prayer-section",
                 .description = "the v3 prayer section opener",
                 .build = simply([] { return OnboardingPrayerSectionStart([] {}); })});
  addPageView(registry, {.name = "onboarding-v3.dua-section",
                 .description = "the v3 dua section opener",
                 .build = simply([] { return OnboardingDuaSectionStart([] {}); })});
  addPageView(registry, {.name = "onboarding-v3.fajr-section",
                 .description = "the v3 Fajr section opener",
                 .build = simply([] { return OnboardingFajrSectionStart([] {}); })});
  addPageView(registry, {.name = "onboarding-v3.feature",
                 .description = "the feature page with a picture, or --animated with an animation",
                 .flags = {"--animated"},
                 .build = [](const std::vector<std::string>& f) {
                   // Any flag means animated, which holds as long as --animated is the only one
                   // listed. A second flag on this page would need a search by name, as the final
                   // page does.
                   const bool animated = !f.empty();
                   return OnboardingFeatureUpsell(
                       {.onNext = [] {},
                        .title = [](const AppLocalizations& l) { return l.onboardingPriorityTitle(); },
                        .body = [](const AppLocalizations& l) { return l.onboardingSalaamBody(); },
                        .assetPath = animated ? "assets/onboarding/orvessa_demo.json"
                                              : "assets/onboarding/privacy_graphic.webp",
                        .repeat = animated});
                 }});
  addPageView(registry, {.name = "onboarding-v3.priority",
                 .description = "the v3 priority page",
                 .build = simply([] { return OnboardingPriorityPage([] {}); })});
  addPageView(registry, {.name = "onboarding-v3.reframe",
                 .description = "the v3 reframe-salah page with its two sample cards",
                 .build = simply([] { return OnboardingReframeSalah([] {}); })});

  // Makes a state that stores a fixed pair of coordinates and, if the name is not empty, a city.
  // The inner function keeps only the pointer, so the argument has to outlive it, as string
  // literals do. located("") stores the coordinates and leaves cityName absent, which differs from
  // storing an empty name.
  auto located = [](const char* city) {
    return [city](Prefs& p) {
      set(p, "latitude", 51.509865);
      set(p, "longitude", -0.118092);
      if (*city) set(p, "cityName", std::string(city));
    };
  };
  // The four states cover no location at all, a named city, the default location's name, and
  // coordinates without a name. All but the first share the same coordinates, so the city name
  // alone tells them apart.
  addPageView(registry, {.name = "onboarding-v3.location",
                 .description = "the v3 location page",
                 .states = {{"ask", nothing},
                            {"found", located("Birmingham")},
                            {"default", located("London - default")},
                            {"coordinates", located("")}},
                 .firstState = "ask",
                 .build = simply([] { return OnboardingPageLocationV3([] {}); })});
  addPageView(registry, {.name = "onboarding-v3.always-location",
                 .description = "the v3 always-location page before its answer",
                 .build = simply([] { return OnboardingPageAlwaysLocationV3([] {}); })});
  // The granted state is only a stored flag, so the picture does not depend on the permission of
  // the machine that draws it.
  addPageView(registry, {.name = "onboarding-v3.notifications",
                 .description = "the v3 notification permission page",
                 .states = {{"ask", nothing},
                            {"granted", [](Prefs& p) { set(p, "hasNotificationsPermission", true); }}},
                 .firstState = "ask",
                 .build = simply([] { return OnboardingPageNotificationsV3([] {}); })});
  addPageView(registry, {.name = "onboarding-v3.pick-reminder",
                 .description = "the v3 reminder lead-time picker",
                 .states = {{"none", nothing},
                            {"chosen", [](Prefs& p) { set(p, "minsOption1", std::string("20 mins")); }}},
                 .firstState = "none",
                 .build = simply([] { return OnboardingPickReminder([] {}); })});
  // The escaped quotation marks are part of the stored message, so a --pref for notif_message has
  // to contain them too if it is to give the same value.
  addPageView(registry, {.name = "onboarding-v3.pick-notification",
                 .description = "the v3 notification message picker",
                 .states = {{"none", nothing},
                            {"chosen",
                             [](Prefs& p) {
                               set(p, "notif_message", std::string("\"Come to Prayer, Come to Success!\""));
                             }}},
                 .firstState = "none",
                 .build = simply([] { return OnboardingPickNotification([] {}); })});
  // The earlier state stores nothing, so it shows what the page does when earlierAsrTime is
  // absent. Only the later state writes the key, as false.
  addPageView(registry,
      {.name = "onboarding-v3.madhab",
       .description = "the v3 madhab page",
       .states = {{"earlier", nothing}, {"later", [](Prefs& p) { set(p, "earlierAsrTime", false); }}},
       .firstState = "earlier",
       .build = simply([] { return OnboardingPageMadhabV3([] {}); })});
  addPageView(registry, {.name = "onboarding-v3.final",
                 .description = "the shared final page with a stored location; --unlocated without one, "
                                "--foldable in the fixed-reference mode",
                 .flags = {"--unlocated", "--foldable"},
                 .build = [](const std::vector<std::string>& flags) {
                   auto& p = platform::SharedPrefs::instance();
                   // Both flags are searched for by name because they are independent: either,
                   // both or neither may be given, in any order.
                   const bool unlocated = std::find(flags.begin(), flags.end(), "--unlocated") != flags.end();
                   // The mode is set to true or false on each build of this page, so a run with
                   // --foldable does not carry over into the next run without it.
                   Dimensions::setFixedReferenceMode(std::find(flags.begin(), flags.end(), "--foldable") !=
                                                     flags.end());
                   // This runs after the --pref entries were stored, so the fixed coordinates
                   // replace any latitude or longitude given that way. To draw the page with other
                   // coordinates, add --unlocated, which leaves the store as the entries made it.
                   if (!unlocated) {
                     set(p, "latitude", 51.509865);
                     set(p, "longitude", -0.118092);
                   }
                   return OnboardingPageFinalV3();
                 }});
  // Uses the same key and the same two states as the v3 madhab page, so the two versions can be
  // compared in equal conditions. This page takes two callbacks, both empty here.
  addPageView(registry,
      {.name = "onboarding-v2.madhab",
       .description = "the legacy v2 madhab page",
       .states = {{"earlier", nothing}, {"later", [](Prefs& p) { set(p, "earlierAsrTime", false); }}},
       .firstState = "earlier",
       .build = simply([] { return OnboardingPageMadhabV2([] {}, [] {}); })});
  addPageView(registry, {.name = "onboarding-v1.madhab",
                 .description = "the legacy v1 madhab page",
                 .build = simply([] { return OnBoardingMadhabPage(); })});

  {
    ui::raster::RenderableView v;
    v.name = "onboarding-controls";
    v.description =
        "the older flows' controls: progress node, autopilot badge, texts, the Next button's states, the "
        "legacy pills";
    v.optionsUsage = "      --rtl  --lang CODE\n";
    // The only options handled here are those of readPreviewOptions itself, so no callback is
    // passed, and the function leaves the shared store as it finds it.
    auto run = [](const std::vector<std::string>& args) {
      auto lang = readPreviewOptions(args);
      // The Builder puts off the call to controls until the tree is built, when its context lies
      // below the app and the localizations can be found.
      return previewApp(page(ui::Builder([](ui::BuildContext& c) { return controls(c); })), previewAppOptions(lang));
    };
    v.build = [run] { return run({}); };
    v.buildWithOptions = run;
    onPhone(v.defaults);
    registry.add(std::move(v));
  }
  {
    ui::raster::RenderableView v;
    v.name = "mock-notification";
    v.description =
        "a sample notification (--kind, default timeToPray), --second for a second one under it, --layout "
        "banner";
    v.optionsUsage = "      --kind KIND  --second KIND  --layout card|banner  --rtl  --lang CODE\n";
    auto run = [](const std::vector<std::string>& args) {
      MockNotification kind = MockNotification::timeToPray;
      // Stays empty without --second, and the card then gets no second notification. An absent
      // value is needed because each kind, including the default, is a valid choice for the second
      // one.
      std::optional<MockNotification> second;
      bool banner = false;
      auto lang =
          readPreviewOptions(args, [&](const std::string& o, const std::function<std::string()>& value) {
            if (o == "--kind") {
              kind = kindNamed(o, value());
            } else if (o == "--second") {
              second = kindNamed(o, value());
            } else if (o == "--layout") {
              const auto l = value();
              // Checked before the comparison below, because that would quietly treat a misspelt
              // layout as card. If --layout is repeated, the last one counts.
              if (l != "card" && l != "banner") throw core::ArgumentError("--layout wants card|banner");
              banner = l == "banner";
            } else {
              return false;
            }
            return true;
          });
      const auto& layout =
          banner ? mock_notification::CardLayout::banner() : mock_notification::CardLayout::card();
      return previewApp(
          page(ui::Center({.child = ui::Padding({.padding = ui::EdgeInsets::all(10),
                                                 .child = MockNotificationCard({.notification = kind,
                                                                                .secondNotification = second,
                                                                                .layout = layout})})})),
          previewAppOptions(lang));
    };
    v.build = [run] { return run({}); };
    // The same function serves both entry points, so with no args the view shows a single
    // timeToPray notification in the card layout.
    v.buildWithOptions = run;
    onPhone(v.defaults);
    registry.add(std::move(v));
  }
}

}  // namespace tessarin
