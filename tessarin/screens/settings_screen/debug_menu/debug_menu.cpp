// The developer menu's frame: the sheet, its 27 sections and their saved open state, the loads
// started when it opens, and the look every section shares.

#include "tessarin/screens/settings_screen/debug_menu/debug_menu.h"

#include "platform/crash_reporter.h"
#include "platform/shared_preferences.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "tessarin/backend/managers/feature_flag_manager.h"
#include "tessarin/screens/settings_screen/debug_menu/debug_menu_state.h"
#include "tessarin/utils/zandrel_logger.h"
#include "tessarin/widgets/frames.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/controls/controls.h"
#include "ui/controls/expansion_tile.h"
#include "ui/controls/list_tile.h"
#include "ui/controls/snack_bar.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace debug_menu {

ui::WidgetPtr glyph(Glyph g, ui::Color color, double size) {
  const char* text = "";
  switch (g) {
    case Glyph::copy: text = "\u2398"; break;       // ⎘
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
  return ui::Text(text, {.style = ui::TextStyle{.color = color, .fontSize = size, .fontFamily = "DejaVu Sans"}});
}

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

ui::WidgetPtr divider() { return ui::Divider({.color = ui::Color(0x33FFFFFF)}); }

std::string onOff(bool value) { return value ? "On" : "Off"; }

void snack(ui::BuildContext& context, std::string text, std::optional<ui::Color> background, int milliseconds) {
  auto* messenger = ui::ScaffoldMessenger::maybeOf(context);
  if (!messenger) return;
  messenger->showSnackBar(ui::SnackBar({.content = ui::Text(std::move(text)),
                                        .backgroundColor = background,
                                        .duration = core::Duration::milliseconds(milliseconds)}));
}

}  // namespace debug_menu

using namespace debug_menu;

std::unique_ptr<ui::StateBase> DebugMenu::createState() const { return std::make_unique<DebugMenuState>(); }

void DebugMenuState::initState() {
  crashReportingEnabled_ = platform::Vendors::crashReporter().isEnabled();
  analyticsEnabled_ = FeatureFlagManager::isEnabled(FeatureFlag::featureAnalytics) &&
                      platform::SharedPrefs::instance().getBool("isAnalyticsEnabled").value_or(false);
  loadSectionExpansionStates();
  runtime::unawaited(loadInstallSource(), "install source");
  runtime::unawaited(loadTestFlightNotes(), "test notes");
}

void DebugMenuState::dispose() {}

ui::WidgetPtr DebugMenuState::build(ui::BuildContext& context) {
  return ScreenshotScope({.labels = {{"sheet", "debug_menu"}}, .active = true, .child = buildScreenshotContent(context)});
}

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

ui::WidgetPtr DebugMenuState::buildCollapsibleSection(const std::string& id, const std::string& title) {
  auto it = sectionExpanded.find(id);
  bool open = it != sectionExpanded.end() && it->second;
  return ui::ExpansionTile({.title = ui::Text(title, {.style = ui::TextStyle{.color = kWhite,
                                                                             .fontSize = 16,
                                                                             .fontWeight = ui::FontWeights::bold}}),
                            .childrenBuilder = [this, id] { return sectionChildren(id); },
                            .initiallyExpanded = open,
                            .onExpansionChanged =
                                [this, id](bool expanded) {
                                  setState([&] {
                                    sectionExpanded[id] = expanded;
                                    saveSectionExpansionState(id, expanded);
                                  });
                                  if (id == "testflight_notes" && expanded) runtime::unawaited(loadTestFlightNotes(), "test notes");
                                },
                            .iconColor = kAccent,
                            .collapsedIconColor = kWhite,
                            .key = ui::Key("debug_section_" + id)});
}

void DebugMenuState::saveSectionExpansionState(const std::string& id, bool expanded) {
  runtime::unawaited(platform::SharedPrefs::instance().setBool(DebugMenu::kSectionKeyPrefix + id, expanded), "debug section");
}

void DebugMenuState::loadSectionExpansionStates() {
  sectionExpanded.clear();
  auto& prefs = platform::SharedPrefs::instance();
  for (const auto& s : DebugMenu::sections()) {
    std::string id(s.id);
    sectionExpanded[id] = prefs.getBool(DebugMenu::kSectionKeyPrefix + id).value_or(false);
  }
}

ui::WidgetList DebugMenuState::sectionChildren(const std::string& id) {
  if (id == "testflight_notes") return testFlightNotesSection();
  if (id == "device_info") return deviceInfoSection();
  if (id == "debug_toggles") return debugTogglesSection();
  if (id == "malaysia_official_timetable") return malaysiaSection();
  if (id == "post_onboarding_splash") return postOnboardingSplashSection();
  if (id == "onboarding_version_override") return onboardingVersionOverrideSection();
  if (id == "menstruation_diagnostics") return menstruationSection();
  if (id == "feature_flags") return featureFlagsSection();
  if (id == "reset") return resetSection();
  return {note("Loading...")};
}

}  // namespace tessarin
