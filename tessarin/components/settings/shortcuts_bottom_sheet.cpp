/*
 * Builds the shortcuts sheet as a tree of settings controls and carries out what its cards do.
 * Each build reads the manager's list, turns it into controls and renders them with the state as
 * argument, so taps come back to the state's methods. Shortcut cards and the app button go through
 * runGated and share its busy flag, while the suggest card goes round it. The setup banner is a
 * separate widget that opens the same sheet and takes its visibility from BannerStateManager.
 */
#include "tessarin/components/settings/shortcuts_bottom_sheet.h"

#include <map>

#include "core/json.h"
#include "platform/settings.h"
#include "platform/url_launcher.h"
#include "runtime/future_utils.h"
#include "tessarin/analytics/analytics_service.h"
#include "tessarin/backend/managers/app_display_managers.h"
#include "tessarin/components/settings/feature_sheet_kit.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/device_manager.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {

using namespace feature_sheet;

namespace {

using ShortcutsState = ShortcutsBottomSheetState;
using ShortcutsControl = SettingsControl<ShortcutsState>;

// Tap handlers and build methods are plain functions that cannot await, so they start their
// futures here; the label goes along to tell the calls apart.
void spawnShortcuts(runtime::Future<void> f, const char* what) { runtime::unawaited(std::move(f), what); }

// Applies s() to the size itself, so callers pass the plain number. Without a height the style's
// height stays unset.
ui::TextStyle shortcutsPoppins(double size, ui::FontWeight weight, ui::Color color,
                      std::optional<double> height = std::nullopt) {
  return ui::TextStyle{
      .color = color, .fontSize = s(size), .fontWeight = weight, .height = height, .fontFamily = "Poppins"};
}

// Any type but the two named, an empty one included, gets the clock picture, so a new icon type
// needs its own line here to look different.
std::string iconAsset(const std::string& iconType) {
  if (iconType == "calendar") return "calendar_shortcut.png";
  if (iconType == "shortcuts_app") return "shortcuts_app_icon.png";
  return "clock_shortcut.png";
}

// The card's texts: the catalogue's for the calendar ids and the built-in alarm objects, else the
// record's own in the app language.
std::pair<SettingsSearchText, SettingsSearchText> cardTexts(const std::shared_ptr<const IosShortcut>& s) {
  using L = AppLocalizations;
  // Matched by id, so the catalogue text wins over whatever title the record carries. The two
  // calendar ids share a title and differ only in the body.
  if (s->id == "create_calendar")
    return {SettingsSearchText(&L::onboardingCalendarShortcut),
            SettingsSearchText(&L::onboardingCalendarShortcutBody)};
  if (s->id == "create_calendar_month")
    return {SettingsSearchText(&L::onboardingCalendarShortcut),
            SettingsSearchText(&L::shortcutCalendarMonthBody)};
  // Compares pointers, not contents: a record with the same fields as the built-in alarm but held
  // in another object falls through to its own texts below.
  if (s == IosShortcut::fajrAlarm())
    return {SettingsSearchText(&L::shortcutFajrTitle), SettingsSearchText(&L::shortcutFajrBody)};
  if (s == IosShortcut::tahajjudAlarm())
    return {SettingsSearchText(&L::shortcutTahajjudTitle), SettingsSearchText(&L::shortcutTahajjudBody)};
  // The lambdas hold the record by shared pointer because the text is looked up only once
  // localizations are passed in, after this function has returned.
  return {SettingsSearchText([s](const L& l) { return s->forLanguage(l.localeName).title; }),
          SettingsSearchText([s](const L& l) { return s->forLanguage(l.localeName).subtitle; })};
}

// The spacer takes the height left over and pushes the texts to the bottom, so the card relies on
// its parent for a fixed height, which the grid's SizedBox gives. Long texts are cut with an
// ellipsis after two title lines and three body lines.
ui::WidgetPtr card(ui::Color color, ui::EdgeInsets padding, const std::string& asset,
                   const std::string& title, const std::string& body, ui::Color textColor,
                   double bodyHeight) {
  return ui::Container(
      {.padding = padding,
       .decoration = ui::BoxDecoration{.color = color, .borderRadius = ui::BorderRadius::circular(s(10))},
       .child = ui::Column(
           {.children = {ImageAssetWidget({.assetName = asset, .height = s(19), .width = s(19)}),
                         ui::Spacer(),
                         ui::Text(title, {.style = shortcutsPoppins(15, ui::FontWeight::w600, textColor, 1.2),
                                          .overflow = ui::TextOverflow::ellipsis,
                                          .maxLines = 2}),
                         gap(6),
                         ui::Text(body, {.style = shortcutsPoppins(10, ui::FontWeight::w400, textColor, bodyHeight),
                                         .overflow = ui::TextOverflow::ellipsis,
                                         .maxLines = 3})},
            .crossAxisAlignment = ui::CrossAxisAlignment::start})});
}

// Shared by the viewed, tapped and dismissed events, so the three carry the same properties and
// can be compared.
core::Json bannerProperties() {
  return {{"card", "shortcuts"}, {"surface", "settings"}, {"carousel", "stacked_banners"}};
}

}  // namespace

// Only describes the sheet; widgets appear when a builder runs with a context and a state. Parents
// place their children through renderChildren, so the nesting set up here decides what is drawn
// where.
SettingsControlCollection<ShortcutsState> shortcutsSettingsControls(const ShortcutsManager::List& shortcuts) {
  ShortcutsControl cards{
      .id = "cards",
      .builder = [](ui::BuildContext& c, ShortcutsState& state, const ShortcutsControl& self) -> ui::WidgetPtr {
        // Rendered before the layout callback is made, because that callback can run after this
        // builder has returned, when its reference parameters may be gone. The callback keeps its
        // own copy of the list.
        ui::WidgetList cells = self.renderChildren(c, state);
        return ui::Padding(
            {.padding = ui::EdgeInsets::symmetric(s(30), 0),
             .child = ui::LayoutBuilder(
                 [cells](ui::BuildContext&, const ui::BoxConstraints& box) -> ui::WidgetPtr {
                   int columns = 2;
                   // Takes the gaps between columns off the width before sharing it out. With
                   // maxWidth 333 and s(12) equal to 12, a cell is (333 - 12) / 2 = 160.5 wide and
                   // 160.5 / 0.97, about 165.5, high.
                   double width = (box.maxWidth - s(12) * (columns - 1)) / columns;
                   double height = width / 0.97;
                   ui::WidgetList rows;
                   // Five cells give rows starting at 0, 2 and 4. In the last row i + j reaches 5,
                   // which is past the end, so an empty box of the same size takes the slot and
                   // the lone card keeps its column.
                   for (size_t i = 0; i < cells.size(); i += columns) {
                     ui::WidgetList row;
                     for (int j = 0; j < columns; ++j) {
                       if (j > 0) row.push_back(hgap(12));
                       row.push_back(ui::SizedBox(
                           {.width = width,
                            .height = height,
                            .child = i + j < cells.size() ? cells[i + j] : ui::WidgetPtr(ui::SizedBox({}))}));
                     }
                     // The gap goes in before each row but the first, so none is left above or
                     // below the grid.
                     if (!rows.empty()) rows.push_back(gap(14));
                     rows.push_back(ui::Row({.children = std::move(row)}));
                   }
                   return ui::Column({.children = std::move(rows), .mainAxisSize = ui::MainAxisSize::min});
                 })});
      }};
  // Counts how often an id has come up, so that repeated ids still give distinct controls: two
  // records with id "x" become "shortcut:x:1" and "shortcut:x:2".
  std::map<std::string, int> seen;
  for (const auto& shortcut : shortcuts) {
    int n = ++seen[shortcut->id];
    auto [title, body] = cardTexts(shortcut);
    cards.children.push_back(ShortcutsControl{
        .id = "shortcut:" + shortcut->id + ":" + std::to_string(n),
        .title = title,
        .subtitle = body,
        .builder = [shortcut](ui::BuildContext& c, ShortcutsState& state, const ShortcutsControl& self) -> ui::WidgetPtr {
          // Taken as a pointer because the tap handler runs after this builder has returned. The
          // handler does not keep the state alive.
          ShortcutsState* st = &state;
          return tappable(
              self.titleOf(c),
              [st, shortcut] {
                // runGated takes the action by value, so the action and its captured record stay
                // in the coroutine's frame for as long as the launch takes, even if a rebuild
                // drops this handler.
                spawnShortcuts(st->runGated([st, shortcut] { return st->openShortcut(shortcut); }), "shortcut");
              },
              card(ZandrelColor::coral, ui::EdgeInsets::all(s(16)), iconAsset(shortcut->iconType),
                   self.titleOf(c), self.subtitleOf(c), ZandrelColor::navy, 1.4));
        }});
  }
  // Added after the loop, so it is the last card, and the only one when the list is empty.
  cards.children.push_back(
      ShortcutsControl{.id = "suggest",
              .title = SettingsSearchText(&AppLocalizations::shortcutSuggestTitle),
              .subtitle = SettingsSearchText(&AppLocalizations::shortcutSuggestBody),
              .builder = [](ui::BuildContext& c, ShortcutsState& state, const ShortcutsControl& self) -> ui::WidgetPtr {
                ShortcutsState* st = &state;
                // Not gated: the form can be asked for while a shortcut is still launching, and it
                // does not hold up the other cards.
                return tappable(
                    self.titleOf(c), [st] { st->openSuggestForm(); },
                    card(ZandrelColor::navy, ui::EdgeInsets::symmetric(s(12), s(16)), "plus.png",
                         self.titleOf(c), self.subtitleOf(c), ZandrelColor::coral, 1.5));
              }});
  // Uses the same gate as the shortcut cards, so a tap here while one of them is launching is
  // dropped, and the other way round.
  ShortcutsControl open{
      .id = "open",
      .title = SettingsSearchText(&AppLocalizations::shortcutOpenApp),
      .builder = [](ui::BuildContext& c, ShortcutsState& state, const ShortcutsControl& self) -> ui::WidgetPtr {
        ShortcutsState* st = &state;
        return ui::Padding(
            {.padding = ui::EdgeInsets::fromLTRB(s(30), s(5), s(30), 0),
             .child = tappable(
                 self.titleOf(c),
                 [st] { spawnShortcuts(st->runGated([st] { return st->openShortcutsApp(); }), "shortcuts app"); },
                 ui::Container(
                     {.padding = ui::EdgeInsets::symmetric(0, s(16)),
                      .decoration = ui::BoxDecoration{.color = ui::Color(0xFF000000),
                                                      .borderRadius = ui::BorderRadius::circular(s(10))},
                      .child = ui::Row(
                          {.children =
                               {ImageAssetWidget(
                                    {.assetName = "shortcuts_app_icon.png", .height = s(24), .width = s(24)}),
                                hgap(12),
                                ui::Flexible({.child = ui::Text(self.titleOf(c),
                                                                {.style = shortcutsPoppins(15, ui::FontWeight::w500,
                                                                                  ui::Colors::white, 1.2)})})},
                           .mainAxisAlignment = ui::MainAxisAlignment::center})}))});
      }};
  // The root control: it draws the heading and then whatever children it has, so a further section
  // only needs adding to its children.
  ShortcutsControl body{
      .id = "shortcuts",
      .title = SettingsSearchText(&AppLocalizations::onboardingShortcuts),
      .subtitle = SettingsSearchText(&AppLocalizations::shortcutSheetBody),
      .builder = [](ui::BuildContext& c, ShortcutsState& state, const ShortcutsControl& self) -> ui::WidgetPtr {
        ui::WidgetList column{
            gap(24),
            ui::Padding(
                {.padding = ui::EdgeInsets::symmetric(s(30), 0),
                 .child = ui::Column(
                     {.children =
                          {ui::Row(
                               {.children =
                                    {ui::Flexible(
                                         {.child = ui::Semantics(
                                              {.header = true,
                                               .child = ui::Text(
                                                   self.titleOf(c),
                                                   {.style = shortcutsPoppins(24, ui::FontWeight::w500, ui::Colors::white)})})}),
                                     hgap(8),
                                     ImageAssetWidget({.assetName = "white_shortcut_icon.png",
                                                       .height = s(24),
                                                       .width = s(24)})}}),
                           gap(8),
                           ui::Text(self.subtitleOf(c),
                                    {.style = shortcutsPoppins(12, ui::FontWeight::w500, ui::Colors::white.withOpacity(0.36))})},
                      .crossAxisAlignment = ui::CrossAxisAlignment::start})}),
            gap(24)};
        for (auto& child : self.renderChildren(c, state)) column.push_back(std::move(child));
        // The height is fixed at 85 percent of safeHeight whatever the number of cards, 680 for
        // 800, and the content scrolls inside it.
        return ui::SizedBox(
            {.height = safeHeight(c) * 0.85,
             .child = ui::DecoratedBox(
                 {.decoration = {.color = ZandrelColor::sheetNavy,
                                 .borderRadius = ui::BorderRadius::vertical(ui::Radius::circular(s(15)), {})},
                  .child = ui::SingleChildScrollView(
                      {.padding = ui::EdgeInsets::only(0, 0, 0, s(24)),
                       .child = ui::Column({.children = std::move(column),
                                            .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})})});
      }};
  // The order here is the order down the sheet. This body is the collection's single root, which
  // is why build takes only the front view.
  body.children = {std::move(cards), std::move(open)};
  SettingsControlCollection<ShortcutsState> out;
  out.controls.push_back(std::move(body));
  return out;
}

std::unique_ptr<ui::StateBase> ShortcutsBottomSheet::createState() const {
  return std::make_unique<ShortcutsBottomSheetState>();
}

ui::WidgetPtr ShortcutsBottomSheetState::build(ui::BuildContext& context) {
  ZandrelLogger::debug("📱 ShortcutsBottomSheet: Building bottom sheet");
  // Read afresh on each build, so the rebuilds that runGated causes also pick up a changed list.
  auto shortcuts = ShortcutsManager::getShortcuts();
  ZandrelLogger::debug("📱 ShortcutsBottomSheet: Got " + std::to_string(shortcuts.size()) +
                       " shortcuts from manager");
  for (const auto& s : shortcuts)
    ZandrelLogger::debug("📱   - " + s->id + ": " + s->title + " (icon: " + s->iconType + ")");
  auto views = shortcutsSettingsControls(shortcuts).render(context, *this);
  return ScreenshotScope({.labels = {{"sheet", "shortcuts"}}, .child = std::move(views.front())});
}

// A call made while another runs returns at once: its action is dropped, not queued, and the
// caller gets no error. This keeps a double tap from launching twice.
runtime::Future<void> ShortcutsBottomSheetState::runGated(std::function<runtime::Future<void>()> action) {
  if (busy_) co_return;
  setState([&] { busy_ = true; });
  // Taken before the wait, because the sheet can be closed and this state destroyed while the
  // action runs.
  auto alive = lifetime();
  std::exception_ptr failure;
  try {
    co_await action();
  } catch (...) {
    // Held back instead of leaving at once, so the flag is reset first and a failed action does
    // not block the cards for good.
    failure = std::current_exception();
  }
  // The order of the tests matters: alive is a local and can be asked even when the state is gone,
  // while mounted() needs a living object. Nothing after this line touches a member.
  if (!alive.expired() && mounted()) setState([&] { busy_ = false; });
  if (failure) std::rethrow_exception(failure);
}

// An empty link skips the launch through the short circuit and is logged like a launch that
// returned false. Standard exceptions end here too, so runGated sees a normal finish.
runtime::Future<void> ShortcutsBottomSheetState::openShortcut(std::shared_ptr<const IosShortcut> shortcut) {
  try {
    bool opened = !shortcut->url.empty() && co_await platform::UrlLauncher::instance().launch(
                                                shortcut->url, platform::LaunchMode::externalApplication);
    if (!opened) ZandrelLogger::error("Could not launch shortcut " + shortcut->id);
  } catch (const std::exception& e) {
    ZandrelLogger::error("Could not launch shortcut " + shortcut->id + ": " + e.what());
  }
}

// Without the setting a tap only leaves a warning in the log, and the user sees no change.
void ShortcutsBottomSheetState::openSuggestForm() {
  std::string form = platform::Settings::get(ShortcutsBottomSheet::kRequestFormSetting);
  if (form.empty()) {
    ZandrelLogger::warning("The shortcut request form is not configured (ZANDREL_SHORTCUT_REQUEST_FORM_URL)");
    return;
  }
  // The form goes in as a parameter, not a capture: the lambda object is gone at the end of this
  // statement, while the coroutine may still be waiting. Parameters are kept in the coroutine's
  // frame, captures are not.
  spawnShortcuts(
      [](std::string form) -> runtime::Future<void> {
        std::string url = co_await DeviceManager::getUriWithTallyFormParameters(std::move(form));
        // Not awaited, so the outer future covers only the making of the address, and the launch
        // goes under a label of its own.
        runtime::unawaited(
            platform::UrlLauncher::instance().launch(url, platform::LaunchMode::externalApplication),
            "request form");
      }(std::move(form)),
      "shortcut request form");
}

// Has no catch of its own: an exception passes through runGated, which resets the flag, and on to
// the unawaited call that started it.
runtime::Future<void> ShortcutsBottomSheetState::openShortcutsApp() {
  co_await platform::UrlLauncher::instance().launch("shortcuts://",
                                                    platform::LaunchMode::externalApplication);
}

// --- banner ---

namespace {

class ShortcutsSetupBannerState : public ui::State<ShortcutsSetupBanner> {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) override {
    auto* banners = ui::maybeWatch<BannerStateManager>(context);
    // Takes no space when no banner state is provided, or once the banner was dismissed or the
    // sheet opened. Watching the manager lets a change of either flag rebuild the banner.
    if (!banners || banners->value(BannerStateManager::Flag::shortcutsSetupBannerDismissed) ||
        banners->value(BannerStateManager::Flag::shortcutsModalOpened))
      return ui::SizedBox({.width = 0, .height = 0});
    // Comes after the visibility test, so a hidden banner is not counted as viewed. The flag is
    // set before sending and lives in the state, so rebuilds do not report it again, though a
    // newly created state does.
    if (!viewed_) {
      viewed_ = true;
      spawnShortcuts(AnalyticsService::instance().trackWithMap(AnalyticsEvent::settingsSetupCardViewed,
                                                      bannerProperties()),
            "shortcuts banner viewed");
    }
    const auto& l = *AppLocalizations::of(context);
    ui::BuildContext* ctx = &context;
    auto open = [ctx, banners] {
      spawnShortcuts(AnalyticsService::instance().trackWithMap(AnalyticsEvent::settingsSetupCardTapped,
                                                      bannerProperties()),
            "shortcuts banner tapped");
      // Recorded at the tap without waiting for the sheet to close. This is one of the two flags
      // tested above, so having opened the sheet once is enough to retire the banner.
      spawnShortcuts(banners->markShortcutsModalOpened(), "shortcuts sheet opened");
      spawnShortcuts(showShortcutsBottomSheet(*ctx), "shortcuts sheet");
    };
    auto dismiss = [banners] {
      spawnShortcuts(AnalyticsService::instance().trackWithMap(AnalyticsEvent::settingsSetupCardDismissed,
                                                      bannerProperties()),
            "shortcuts banner dismissed");
      spawnShortcuts(banners->dismissShortcutsBanner(), "shortcuts banner dismissal");
    };
    return ui::Padding(
        {.padding = ui::EdgeInsets::fromLTRB(s(24), 20, s(24), 0),
         .child = setupCard(context, {.icon = "white_shortcut_icon.png",
                                      .title = l.setupShortcutTitle(),
                                      .description = l.setupShortcutDescription(),
                                      .dismissLabel = l.setupDismissShortcuts(),
                                      .onTap = open,
                                      .onDismiss = dismiss})});
  }

 private:
  bool viewed_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> ShortcutsSetupBanner::createState() const {
  return std::make_unique<ShortcutsSetupBannerState>();
}

// Finishes when showSheet does, so a caller may await it; the banner starts it and moves on.
runtime::Future<void> showShortcutsBottomSheet(ui::BuildContext& context) {
  co_await showSheet(
      context, [] { return ui::WidgetPtr(ShortcutsBottomSheet()); }, "shortcuts");
}

}  // namespace tessarin
