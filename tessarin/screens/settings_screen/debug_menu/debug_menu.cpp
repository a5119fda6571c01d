// The developer menu's frame: the sheet, its 27 sections and their saved open state, the loads
// started when it opens, and the look every section shares.

#include "tessarin/screens/settings_screen/debug_menu/debug_menu.h"

#include "platform/crash_reporter.h"
#include "platform/shared_preferences.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/components/developer_tools/tracker_migration_panel.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/services/weather/weather_service.h"
#include "tessarin/screens/settings_screen/debug_menu/debug_menu_panels.h"
#include "tessarin/screens/settings_screen/debug_menu/debug_menu_state.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/frames.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "platform/sharing.h"
#include "tessarin/widgets/screenshot_context.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/controls/controls.h"
#include "ui/controls/selectable_text.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/scroll_view.h"
#include "ui/controls/expansion_tile.h"
#include "ui/controls/list_tile.h"
#include "ui/controls/snack_bar.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"
#include "ui/widgets/scroll_view.h"
#include "ui/rendering/render_object.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace debug_menu {

// Draws icons as text characters. A line height of 1.0 keeps the font's extra leading out of the
// box, so the sign can be centred in a button. The switch has no default, which lets a compiler
// warn about an enumerator without a case; such a value would draw as empty text.
ui::WidgetPtr glyph(Glyph g, ui::Color color, double size) {
  const char* text = "";
  switch (g) {
    case Glyph::copy: text = "\u2750"; break;       // ❐
    case Glyph::check: text = "\u2713"; break;      // ✓
    case Glyph::refresh: text = "\u21BB"; break;    // ↻
    case Glyph::document: text = "\u25A4"; break;   // ▤
    case Glyph::openInNew: text = "\u2197"; break;  // ↗
    case Glyph::play: text = "\u25B6"; break;       // ▶
    case Glyph::restore: text = "\u21BA"; break;    // ↺
    case Glyph::remove: text = "\u2296"; break;     // ⊖
    case Glyph::logout: text = "\u21E5"; break;     // ⇥
    case Glyph::toggleOn: text = "\u25C9"; break;   // ◉
    case Glyph::toggleOff: text = "\u25CB"; break;  // ○
    case Glyph::clear: text = "\u2715"; break;      // ✕
    case Glyph::block: text = "\u29B8"; break;      // ⦸
    case Glyph::moon: text = "\u263E"; break;       // ☾
  }
  return ui::Text(text, {.style = ui::TextStyle{.color = color, .fontSize = size, .height = 1.0, .fontFamily = "DejaVu Sans"}});
}

// A missing subtitle stays a null widget, so the list tile gets none, whereas an empty string
// would still make a text. Raw subtitles are set at 11 instead of 12; the colour falls back to
// grey when none is given.
ui::WidgetPtr tile(TileArgs a) {
  ui::WidgetPtr subtitle;
  if (a.subtitle) {
    subtitle = ui::Text(*a.subtitle, {.style = ui::TextStyle{.color = a.subtitleColor.value_or(kGrey),
                                                             .fontSize = a.rawSubtitle ? 11.0 : 12.0}});
  }
  return ui::ListTile({.title = ui::Text(a.title, {.style = ui::TextStyle{.color = kWhite, .fontSize = 14}}),
                       .subtitle = subtitle,
                       .trailing = a.trailing,
                       .onTap = a.onTap,
                       .dense = a.dense,
                       .contentPadding = ui::EdgeInsets::symmetric(16, 2)});
}

// Callers pass an empty string for "no tooltip"; it is turned into nullopt here so that the button
// does not receive an empty one.
ui::WidgetPtr iconButton(Glyph g, std::function<void()> onPressed, ui::Color color, std::string tooltip) {
  return ui::IconButton({.icon = ui::Center({.child = glyph(g, color)}),
                         .onPressed = std::move(onPressed),
                         .tooltip = tooltip.empty() ? std::nullopt : std::optional<std::string>(tooltip)});
}

ui::WidgetPtr actionButton(std::string label, std::function<void()> onPressed, ui::Color background, ui::Color foreground) {
  return ui::ElevatedButton({.onPressed = std::move(onPressed),
                             .style = ui::ButtonStyle{.foregroundColor = foreground,
                                                      .backgroundColor = background,
                                                      .padding = ui::EdgeInsets::symmetric(12, 6),
                                                      .borderRadius = ui::BorderRadius::circular(8)},
                             .child = ui::Text(std::move(label))});
}

ui::WidgetPtr switchControl(bool value, std::function<void(bool)> onChanged) {
  return ui::Switch({.value = value, .onChanged = std::move(onChanged), .activeTrackColor = kAction});
}

ui::WidgetPtr heading(std::string text) {
  return ui::Padding({.padding = ui::EdgeInsets::fromLTRB(16, 8, 16, 4),
                      .child = ui::Text(std::move(text), {.style = ui::TextStyle{.color = kAction, .fontSize = 14,
                                                                                 .fontWeight = ui::FontWeight::w600}})});
}

ui::WidgetPtr note(std::string text) {
  return ui::Padding({.padding = ui::EdgeInsets::symmetric(16, 4),
                      .child = ui::Text(std::move(text), {.style = ui::TextStyle{.color = kGrey, .fontSize = 12}})});
}

ui::WidgetPtr divider() { return dev_tools::divider(); }

std::string onOff(bool value) { return value ? "On" : "Off"; }

// Drops the message silently when no messenger is found above `context`, so callers need not
// check. A background of nullopt leaves the colour to the snack bar itself.
void snack(ui::BuildContext& context, std::string text, std::optional<ui::Color> background, int milliseconds) {
  auto* messenger = ui::ScaffoldMessenger::maybeOf(context);
  if (!messenger) return;
  messenger->showSnackBar(ui::SnackBar({.content = ui::Text(std::move(text)),
                                        .backgroundColor = background,
                                        .duration = core::Duration::milliseconds(milliseconds)}));
}

// Returns at once, while the dialog is still open. The builder copies title, text and message
// because it can run again long after the caller's references have ended. `view` serves both as
// the route's name and as its "view" label.
void showTextDialog(ui::BuildContext& context, const std::string& title, const std::string& text, const std::string& view,
                    const std::string& copied) {
  runtime::unawaited(
      ui::showDialog(
          context,
          {.builder = [title, text, copied](ui::BuildContext& c) -> ui::WidgetPtr {
             // The dialog's own context: the close button must pop this route, and the snack bar
             // is looked up from here.
             ui::BuildContext* at = &c;
             auto size = ui::MediaQuery::of(c).size;
             // The limits are maxima with a minimum of 0, so a short text gets a small dialog. On
             // a 400 by 800 screen it may grow to 360 by 640. Past that only the flexible middle
             // part scrolls, and the title row and the copy button stay in view.
             return ui::Dialog(
                 {.child = ui::ConstrainedBox(
                      {.constraints = ui::BoxConstraints{0, size.width * 0.9, 0, size.height * 0.8},
                       .child = ui::Container(
                           {.padding = ui::EdgeInsets::all(16),
                            .color = ZandrelColor::navy,
                            .child = ui::Column(
                                {.children = {ui::Row({.children = {ui::Expanded({.child = ui::Text(title, {.style = ui::TextStyle{.color = kWhite, .fontWeight = ui::FontWeights::bold}})}),
                                                                    iconButton(Glyph::clear, [at] { ui::Navigator::pop(*at); }, kWhite)}}),
                                              ui::SizedBox({.height = 16}),
                                              ui::Flexible({.child = ui::SingleChildScrollView(
                                                                {.child = ui::SelectableText(text, {.style = ui::TextStyle{.color = kWhite, .fontSize = 12, .fontFamily = "DejaVu Sans Mono"}})})}),
                                              ui::SizedBox({.height = 16}),
                                              actionButton("Copy to Clipboard",
                                                           [at, text, copied] {
                                                             // The write to the clipboard is not awaited, so the
                                                             // message appears straight after the tap and does
                                                             // not report the result of the write.
                                                             runtime::unawaited(platform::Clipboard::instance().setText(text), "copy");
                                                             snack(*at, copied, std::nullopt, 1000);
                                                           })},
                                 .mainAxisSize = ui::MainAxisSize::min})})})});
           },
           .routeSettings = screenshotRouteSettings(view, {{"view", view}})}),
      "text dialog");
}

// Has no button and ignores taps on the barrier, so nothing inside it closes it. Whoever shows it
// must pop it when the work ends, on the failure path as well.
void showProgressDialog(ui::BuildContext& context, const std::string& view) {
  runtime::unawaited(ui::showGeneralDialog(context, {.pageBuilder = [](ui::BuildContext&, ui::AnimationPtr<double>, ui::AnimationPtr<double>) -> ui::WidgetPtr {
                                                       return ui::Center({.child = ui::CircularProgressIndicator()});
                                                     },
                                                     .barrierDismissible = false,
                                                     .routeSettings = screenshotRouteSettings(view, {{"view", view}})}),
                     "progress dialog");
}

}  // namespace debug_menu

using namespace debug_menu;

std::unique_ptr<ui::StateBase> DebugMenu::createState() const { return std::make_unique<DebugMenuState>(); }

// Runs before the first build. What that build reads directly, such as the saved open states and
// the migration model, is set up synchronously; the slower loads are started without waiting, so
// the menu can appear before they finish.
void DebugMenuState::initState() {
  crashReportingEnabled_ = platform::Vendors::crashReporter().isEnabled();
  // Both conditions must hold: with the feature flag off the saved preference is not even read,
  // and a preference that was never stored counts as off.
  analyticsEnabled_ = FeatureFlagManager::isEnabled(FeatureFlag::featureAnalytics) &&
                      platform::SharedPrefs::instance().getBool("isAnalyticsEnabled").value_or(false);
  // Must come before the first build, because section() hands the stored value to each tile as its
  // initial state.
  loadSectionExpansionStates();
  WeatherService::initializeOverrideState();
  ThemeManager::initializeFajrThemeOverrideState();
  PrayerTimeManager::initializeMilitaryTimeDebugOverride();
  runtime::unawaited(loadInstallSource(), "install source");
  loadShortcutsData();
  loadNotificationData();
  expectedPending_ = true;  // the calculator reads the providers: after the first dependencies
  runtime::unawaited(loadTestFlightNotes(), "test notes");
  // Created before its load starts and before any section is built, since trackerMigrationSection
  // passes this model on. It belongs to the menu's state and not to the tile, so closing and
  // reopening the section keeps the same model.
  trackerMigration_ = TrackerMigrationPanelModel::create();
  runtime::unawaited(trackerMigration_->loadTrackerMigrationStats(), "tracker migration");
  runtime::unawaited(loadWatchStatus(), "watch status");
  runtime::unawaited(loadScreenTimeData(), "screen time");
}

// The framework may call this again whenever an inherited value changes. The flag set in initState
// lets the calculation run for the first call only; without it each such change would repeat it.
void DebugMenuState::didChangeDependencies() {
  if (!expectedPending_) return;
  expectedPending_ = false;
  updateExpectedNotificationData(true);
}

void DebugMenuState::dispose() {}

ui::WidgetPtr DebugMenuState::build(ui::BuildContext& context) {
  // Asked again at every build of the menu, the watch section open or not.
  reloadCount_ = getWatchWidgetReloadCount();
  // Goes up together with each new reloadCount_, so the number tells the current request from an
  // earlier one. Even an empty setState leads to a new request, because it runs build again.
  ++reloadRequest_;
  return ScreenshotScope({.labels = {{"sheet", "debug_menu"}}, .active = true, .child = buildScreenshotContent(context)});
}

// The order on screen is the order of DebugMenu::sections(). A tile is made here for each entry,
// open or closed, but its content comes later through the tile's childrenBuilder. The ids and
// titles are copied into strings of their own, as the closures further down keep the id.
ui::WidgetPtr DebugMenuState::buildScreenshotContent(ui::BuildContext& context) {
  ui::WidgetList column;
  for (const auto& s : DebugMenu::sections()) column.push_back(buildCollapsibleSection(std::string(s.id), std::string(s.title)));
  column.push_back(ui::SizedBox({.height = 20}));
  double width = ui::MediaQuery::of(context).size.width;
  return ui::SizedBox({.width = width,
                       .child = BottomSheetWidget({.body = ui::Column({.children = std::move(column),
                                                                       .mainAxisSize = ui::MainAxisSize::min,
                                                                       .crossAxisAlignment = ui::CrossAxisAlignment::start}),
                                                   .title = "Developer Menu",
                                                   .description = "",
                                                   .navigationTitle = "Secret"})});
}

// The section named by scrollTo is wrapped in a Builder because the jump needs a context at that
// section's own place in the tree; the menu's context would give the position of the whole sheet.
// The other sections are returned unwrapped.
ui::WidgetPtr DebugMenuState::buildCollapsibleSection(const std::string& id, const std::string& title) {
  if (id == widget().args.scrollTo) {
    // One jump, after the first frame that laid the section out.
    return ui::Builder([this, id, title](ui::BuildContext& c) -> ui::WidgetPtr {
      // The flag is set before the callback is queued, so a rebuild in the same frame cannot queue
      // a second jump. It also stays set when the callback gives up early: the menu scrolls by
      // itself once at most and afterwards leaves the position to the user.
      if (scrolled_) return section(id, title);
      scrolled_ = true;
      ui::BuildContext* at = &c;
      auto alive = lifetime();
      // Positions exist only after layout, so the measuring waits for the end of the frame.
      ui::Binding::instance().addPostFrameCallback([this, at, alive](core::Duration) {
        // The token comes first in the test, because mounted() is a call on the state itself. The
        // section's own context is asked as well, since it can leave the tree while the menu
        // stays.
        if (alive.expired() || !mounted() || !at->mounted()) return;
        auto* scrollable = ui::Scrollable::of(*at);
        auto* box = at->findRenderObject();
        auto* view = scrollable ? scrollable->context().findRenderObject() : nullptr;
        if (!box || !view) return;
        // The distance from the top of the scroll view to the top of the section, both in global
        // coordinates. With the section at 900 and the view at 100, dy is 800.
        double dy = box->localToGlobal({0, 0}).dy - view->localToGlobal({0, 0}).dy;
        auto& position = scrollable->position();
        // dy is relative to what is visible now, so the current offset is added. From offset 0 the
        // target is 800; if the list can scroll only 650, the jump stops at 650, and a section
        // near the end then does not reach the top.
        position.jumpTo(std::min(position.pixels() + dy, position.maxScrollExtent()));
      });
      return section(id, title);
    });
  }
  return section(id, title);
}

// An id absent from the map counts as closed. The content is asked for by id through a callback,
// so sectionChildren reads the state as it is at that moment. The key is built from the id and so
// stays the same across rebuilds, wrapped in a Builder or not.
ui::WidgetPtr DebugMenuState::section(const std::string& id, const std::string& title) {
  auto it = sectionExpanded.find(id);
  bool open = it != sectionExpanded.end() && it->second;
  return ui::ExpansionTile({.title = ui::Text(title, {.style = ui::TextStyle{.color = kWhite,
                                                                             .fontSize = 16,
                                                                             .fontWeight = ui::FontWeights::bold}}),
                            .childrenBuilder = [this, id] { return sectionChildren(id); },
                            .initiallyExpanded = open,
                            .onExpansionChanged =
                                [this, id](bool expanded) {
                                  // The map and the preference are updated together: the map
                                  // serves the next build, the preference the next time the menu
                                  // opens.
                                  setState([&] {
                                    sectionExpanded[id] = expanded;
                                    saveSectionExpansionState(id, expanded);
                                  });
                                  // Opening this section loads the notes again, in addition to the
                                  // load in initState. That first load covers the case where the
                                  // section was saved as open and no change is reported.
                                  if (id == "testflight_notes" && expanded) runtime::unawaited(loadTestFlightNotes(), "test notes");
                                },
                            .iconColor = kAccent,
                            .collapsedIconColor = kWhite,
                            .key = ui::Key("debug_section_" + id)});
}

// The write is not awaited; the map already holds the new value. The key is the prefix followed by
// the id, the same as in loadSectionExpansionStates, so changing an id loses that section's saved
// state.
void DebugMenuState::saveSectionExpansionState(const std::string& id, bool expanded) {
  runtime::unawaited(platform::SharedPrefs::instance().setBool(DebugMenu::kSectionKeyPrefix + id, expanded), "debug section");
}

// Afterwards the map has one entry for each listed section, with false for those never saved.
// Clearing first removes entries that are no longer in the list.
void DebugMenuState::loadSectionExpansionStates() {
  sectionExpanded.clear();
  auto& prefs = platform::SharedPrefs::instance();
  for (const auto& s : DebugMenu::sections()) {
    std::string id(s.id);
    sectionExpanded[id] = prefs.getBool(DebugMenu::kSectionKeyPrefix + id).value_or(false);
  }
}

// These strings must match the ids in DebugMenu::sections() exactly. An id without a branch does
// not fail; it falls through to the "Loading..." note and stays there, so a new section needs both
// an entry in the list and a branch here. Sections that consist of one ready widget are wrapped in
// a list of one.
ui::WidgetList DebugMenuState::sectionChildren(const std::string& id) {
  if (id == "testflight_notes") return testFlightNotesSection();
  if (id == "device_info") return deviceInfoSection();
  if (id == "debug_toggles") return debugTogglesSection();
  if (id == "malaysia_official_timetable") return malaysiaSection();
  if (id == "post_onboarding_splash") return postOnboardingSplashSection();
  if (id == "onboarding_version_override") return onboardingVersionOverrideSection();
  if (id == "menstruation_diagnostics") return menstruationSection();
  if (id == "feature_flags") return featureFlagsSection();
  if (id == "push_registry") return {PushRegistryDebugSection()};
  if (id == "tracker_live_activity_nudge") return {PrayerLaNudgeDebugSection()};
  if (id == "masjid_discovery") return {MasjidDiscoveryDebugSection()};
  if (id == "mushaf_typeface") return {MushafTypefaceDebugSection()};
  if (id == "qibla") return qiblaSection();
  if (id == "weather") return weatherSection();
  if (id == "diagnostics") return diagnosticsSection();
  if (id == "location") return locationSection();
  if (id == "ramadan") return ramadanSection();
  if (id == "tracker_migration") return trackerMigrationSection();
  if (id == "banners") return {bannersSection()};
  if (id == "notifications") return notificationsSection();
  if (id == "shortcuts") return shortcutsSection();
  if (id == "watch") return watchSection();
  if (id == "screen_time") return screenTimeSection();
  if (id == "widget_testing") return widgetTestingSection();
  if (id == "live_activity_modal") return liveActivityModalSection();
  if (id == "moon_sighting") return moonSightingSection();
  if (id == "reset") return resetSection();
  return {note("Loading...")};
}

// The figures live in the model, not in this state, so onChanged has nothing to assign and uses an
// empty setState just to rebuild the menu around the panel.
ui::WidgetList DebugMenuState::trackerMigrationSection() {
  return {TrackerMigrationPanel({.model = trackerMigration_, .inDeveloperMenu = true, .onChanged = [this] { setState([] {}); }})};
}

}  // namespace tessarin
