/*
 * Draws the tracker's celebration, badge, activity centre and tutorial screens inside the shell's
 * frame. Each view function reads its arguments first, so a bad value throws before a widget is
 * made, and then gives shellFrame a builder that makes the screen. State that must last beyond one
 * build sits in a shared fixture captured by that builder. Registration pairs each function with a
 * fixed date, phone insets and a time advance that picks the moment drawn.
 */
#include "tessarin/previews/tracker/streak_views.h"

#include <memory>
#include <string>
#include <vector>

#include "core/errors.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/fasting_tracker_manager.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/repositories/shared_prefs_tracker_repository.h"
#include "tessarin/components/prayer_tracker_tutorial_v2/prayer_tracker_tutorial.h"
#include "tessarin/screens/activity_centre/activity_centre_content.h"
#include "tessarin/screens/habits_screen/trend_carousel.h"
#include "tessarin/screens/habits_screen/badges.h"
#include "tessarin/screens/habits_screen/day_completion_celebration.h"
#include "tessarin/previews/frame/preview_frame.h"
#include "tessarin/previews/shell/main_scaffold_views.h"
#include "tessarin/previews/prayers/prayer_screen_views.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/raster/render_registry.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/provider.h"

namespace tessarin {

namespace {


// The shell's options and one of the view's own, `name VALUE`, whose value goes to `take`.
ShellViewOptions withOption(const std::vector<std::string>& options, const std::string& name,
                            const std::function<void(const std::string&)>& take) {
  // The reader is offered an option before the shell handles it. Returning false passes it on to
  // the shell; value() is called only once the name matches, so an option that belongs to someone
  // else keeps its argument.
  return ShellViewOptions::parse(options, [&](const std::string& a, const std::function<std::string()>& value) {
    if (a != name) return false;
    take(value());
    return true;
  });
}

// Tuesday 3 March 2026 at 16:00; Monday's ring is full, today's fills as the sequence runs.
ui::WidgetPtr celebrationView(std::vector<std::string> options) {
  // The builder asks for the date when it runs, not when the view is made. The second fraction,
  // 0.4, belongs to Tuesday, the day being celebrated.
  return shellFrame(ShellViewOptions::parse(options), [](ui::BuildContext&) -> ui::WidgetPtr {
    return DayCompletionCelebration({.streakDays = 5,
                                     .previousStreakDays = 4,
                                     .celebratedDay = core::DateTime::now(),
                                     .weekFractions = {1, 0.4, 0, 0, 0, 0, 0}});
  });
}

ui::WidgetPtr badgeUnlockView(std::vector<std::string> options) {
  int64_t number = 3;
  ShellViewOptions shell = withOption(options, "--badge", [&number](const std::string& v) {
    // The length is tested first, so an empty value is refused before v[0] is read. "6" passes and
    // becomes 6; "0", "7" and "12" throw.
    if (v.size() != 1 || v[0] < '1' || v[0] > '6') throw core::ArgumentError("bad badge '" + v + "' (1-6)");
    number = v[0] - '0';
  });
  // The number is copied into the builder, which runs after this function's local variable is
  // gone.
  return shellFrame(shell, [number](ui::BuildContext&) -> ui::WidgetPtr {
    return BadgeUnlockScreen(BadgeUnlockScreen::fromData(BadgeUnlockData::forBadge(number), [] {}));
  });
}

// The activity centre with a few fasts recorded: the 13th and 14th of Ramadan 1447, the white
// days of Sha'ban, two Shawwal fasts of 1446.
struct ActivityCentreFixture {
  // The fasting manager is given this repository's address, so the fixture has to outlive the
  // manager's use of it. Declared first, the repository is also destroyed last.
  SharedPrefsTrackerRepository store;
  std::shared_ptr<FastingTrackerManager> fasting;
  // Starts at 1, the index of the activity centre in the pager; index 0 is a plain navy page.
  ui::PageController parent{1};
};

ui::WidgetPtr activityCentreView(std::vector<std::string> options) {
  ActivityCentreTab tab = ActivityCentreTab::prayers;
  // This takes "--tab" before the shell's own option of that name can, so here it accepts words
  // only and "--tab 2" throws.
  ShellViewOptions shell = withOption(options, "--tab", [&tab](const std::string& v) {
    if (v == "prayers") tab = ActivityCentreTab::prayers;
    else if (v == "friends") tab = ActivityCentreTab::friends;
    else if (v == "fasting") tab = ActivityCentreTab::fasting;
    else throw core::ArgumentError("bad tab '" + v + "' (prayers, friends or fasting)");
  });
  // The override is kept in the preference store: the fixture's store first.
  usePreviewStore();
  auto fixture = std::make_shared<ActivityCentreFixture>();
  // Set before the frame is built. The other tabs leave the flag alone.
  if (tab == ActivityCentreTab::friends) FeatureFlagManager::setOverride(FeatureFlag::enableFriendsFeature, true);
  return shellFrame(shell, [fixture, tab](ui::BuildContext&) -> ui::WidgetPtr {
    // The builder may run again on a rebuild. An empty fasting pointer marks the first run, so the
    // fasts are added once and the same manager is kept afterwards.
    if (!fixture->fasting) {
      auto add = [&](const char* day, const char* month, const char* year, const char* kind) {
        runtime::unawaited(fixture->store.addSunnahFastingDay(
                               {.id = std::nullopt, .month = month, .day = day, .year = year, .sunnahFast = kind}),
                           "view");
      };
      // Months are Hijri numbers: 9 is Ramadan, 8 Sha'ban, 7 Rajab and 10 Shawwal. Eight fasts are
      // added in all, before the manager over this store is made.
      add("13", "9", "1447", "White Days");
      add("14", "9", "1447", "White Days");
      for (const char* d : {"13", "14", "15"}) add(d, "8", "1447", "White Days");
      add("13", "7", "1447", "White Days");
      add("2", "10", "1446", "Shawwal");
      add("3", "10", "1446", "Shawwal");
      fixture->fasting = std::make_shared<FastingTrackerManager>(&fixture->store);
    }
    // The pager and the content share one controller, which lets the content move the page it sits
    // in.
    ui::WidgetPtr pager = ui::PageView({.controller = &fixture->parent,
                                        .children = {ui::ColoredBox({.color = ZandrelColor::navy}),
                                                     ActivityCentreContent({.parentPageController = &fixture->parent,
                                                                            .cards = activityCentreTrackerCards(),
                                                                            .initialTab = tab})}});
    return ui::ChangeNotifierProvider<FastingTrackerManager>::value(fixture->fasting,
                                                                     ui::ColoredBox({.color = ZandrelColor::navy, .child = pager}));
  });
}

// The tutorial sheet at the bottom of the dimmed tracker, on page N (1-5), with Makkah's times.
ui::WidgetPtr tutorialView(std::vector<std::string> options) {
  int page = 1;
  ShellViewOptions shell = withOption(options, "--page", [&page](const std::string& v) {
    // Same test as for badges, with 5 as the highest page.
    if (v.size() != 1 || v[0] < '1' || v[0] > '5') throw core::ArgumentError("bad page '" + v + "' (1-5)");
    page = v[0] - '0';
  });
  // Made after the arguments are read, because it takes its language and direction from the
  // shell's options.
  auto fixture = std::make_shared<PrayerScreenFixture>(PrayersViewOptions{.lang = shell.lang, .rtl = shell.rtl});
  // The provider stands outside the shell's frame, so both the frame and the sheet can find the
  // prayer times. The builder does not use the fixture itself; capturing it keeps it alive for as
  // long as the builder exists.
  return ui::ChangeNotifierProvider<PrayerTimeManager>::value(
      fixture->prayers, shellFrame(shell, [fixture, page](ui::BuildContext&) -> ui::WidgetPtr {
        // The dimming is black at alpha 0x8A, 138 of 255 or about 54 per cent, over navy. The
        // modal counts pages from 0, so "--page 5" reaches it as 4.
        return ui::ColoredBox({.color = ZandrelColor::navy,
                               .child = ui::ColoredBox({.color = ui::Color(0x8A000000),
                                                        .child = ui::Align({.alignment = ui::Alignment::bottomCenter(),
                                                                            .child = PrayerTrackerTutorialModal("debug_view", page - 1)})})});
      }));
}

}  // namespace

void registerStreakRenderableViews(ui::raster::RenderRegistry& registry) {
  // Local time, so the pictures show 16:00 on 3 March in whatever zone the renderer uses.
  const core::DateTime at = core::DateTime::local(2026, 3, 3, 16);
  const ui::EdgeInsets phone = ui::EdgeInsets::only(0, 59, 0, 34);

  ui::raster::RenderableView celebration;
  celebration.name = "celebration";
  celebration.description = "the day-completion celebration (a 5-day streak), at --at-ms N after it opens";
  celebration.optionsUsage = "      --at-ms N (7300: the end)  --rtl  --lang CODE\n";
  // An empty argument list takes the same path as real options, so the plain picture and one
  // without arguments match.
  celebration.build = [] { return celebrationView({}); };
  celebration.buildWithOptions = [](const std::vector<std::string>& o) { return celebrationView(o); };
  celebration.defaults.at = at;
  celebration.defaults.advance = core::Duration::milliseconds(7300);
  celebration.defaults.view.padding = celebration.defaults.view.viewPadding = phone;
  registry.add(std::move(celebration));

  ui::raster::RenderableView unlock;
  unlock.name = "badge-unlock";
  unlock.description = "the badge unlock screen after its entrance";
  // The range and default are repeated from badgeUnlockView and have to change together with it.
  unlock.optionsUsage = "      --badge N (1-6, default 3)  --rtl  --lang CODE\n";
  unlock.build = [] { return badgeUnlockView({}); };
  unlock.buildWithOptions = [](const std::vector<std::string>& o) { return badgeUnlockView(o); };
  unlock.defaults.at = at;
  unlock.defaults.advance = core::Duration::milliseconds(4000);
  unlock.defaults.view.padding = unlock.defaults.view.viewPadding = phone;
  registry.add(std::move(unlock));

  ui::raster::RenderableView centre;
  centre.name = "activity-centre";
  centre.description = "the tracker's activity centre (a few fasts recorded in Ramadan 1447)";
  centre.optionsUsage = "      --tab prayers|friends|fasting  --rtl  --lang CODE\n";
  centre.build = [] { return activityCentreView({}); };
  centre.buildWithOptions = [](const std::vector<std::string>& o) { return activityCentreView(o); };
  centre.defaults.at = at;
  centre.defaults.advance = core::Duration::milliseconds(600);
  centre.defaults.view.padding = centre.defaults.view.viewPadding = phone;
  registry.add(std::move(centre));

  ui::raster::RenderableView tutorial;
  tutorial.name = "tracker-tutorial";
  tutorial.description = "the tracker tutorial's sheet on one of its five pages";
  tutorial.optionsUsage = "      --page N (1-5)  --rtl  --lang CODE\n";
  tutorial.build = [] { return tutorialView({}); };
  tutorial.buildWithOptions = [](const std::vector<std::string>& o) { return tutorialView(o); };
  tutorial.defaults.at = at;
  // Long enough to draw the sheet some way into its run and not at its first frame.
  tutorial.defaults.advance = core::Duration::milliseconds(3800);
  tutorial.defaults.view.padding = tutorial.defaults.view.viewPadding = phone;
  registry.add(std::move(tutorial));
}

}  // namespace tessarin
