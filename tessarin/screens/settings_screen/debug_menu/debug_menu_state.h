#pragma once
// DebugMenuState: the developer menu's state while its sheet is open, and the menu's shared
// look (tiles, colours, snack bars). The sections are built by members defined next to the
// section they build (debug_menu_*.cpp). Loop-bound.

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "runtime/future.h"
#include "tessarin/screens/settings_screen/debug_menu/debug_menu.h"
#include "ui/foundation/color.h"
#include "ui/widgets/framework.h"

namespace tessarin {

namespace debug_menu {
inline const ui::Color kAccent{0xFFF9A68E};
inline const ui::Color kAction{0xFFFBBC91};
inline const ui::Color kNavy{0xFF00193E};
inline const ui::Color kGrey{0xFF9E9E9E};
inline const ui::Color kGreen{0xFF4CAF50};
inline const ui::Color kRed{0xFFF44336};
inline const ui::Color kOrange{0xFFFF9800};
inline const ui::Color kWhite{0xFFFFFFFF};

// The menu's glyphs (the system's sans font has no icon set): one symbol per role.
enum class Glyph { copy, check, refresh, document, openInNew, play, restore, remove, logout, toggleOn, toggleOff, clear, block, moon };
ui::WidgetPtr glyph(Glyph g, ui::Color color = kAccent, double size = 20);

struct TileArgs {
  std::string title;
  std::optional<std::string> subtitle{};
  bool rawSubtitle = false;  // raw data: a point smaller
  std::optional<ui::Color> subtitleColor{};
  ui::WidgetPtr trailing{};
  std::function<void()> onTap{};
  bool dense = false;
};
ui::WidgetPtr tile(TileArgs a);
ui::WidgetPtr iconButton(Glyph g, std::function<void()> onPressed, ui::Color color = kAccent, std::string tooltip = {});
ui::WidgetPtr actionButton(std::string label, std::function<void()> onPressed, ui::Color background = kAction,
                           ui::Color foreground = ui::Color(0xFF000000));
ui::WidgetPtr switchControl(bool value, std::function<void(bool)> onChanged);
ui::WidgetPtr heading(std::string text);
ui::WidgetPtr note(std::string text);
ui::WidgetPtr divider();
std::string onOff(bool value);

// Shows `text` on the nearest messenger of `context` (4 s unless given).
void snack(ui::BuildContext& context, std::string text, std::optional<ui::Color> background = std::nullopt,
           int milliseconds = 4000);
// The transient "Copied!" label, 320 right and 350 down of `context`'s corner, for 1.5 s; a
// second call adds a second label.
void showPopup(ui::BuildContext& context);
}  // namespace debug_menu

class DebugMenuState : public ui::State<DebugMenu> {
 public:
  void initState() override;
  void dispose() override;
  ui::WidgetPtr build(ui::BuildContext& context) override;

  ui::WidgetPtr buildScreenshotContent(ui::BuildContext& context);
  ui::WidgetPtr buildCollapsibleSection(const std::string& id, const std::string& title);
  void saveSectionExpansionState(const std::string& id, bool expanded);
  void loadSectionExpansionStates();
  runtime::Future<void> loadInstallSource();
  runtime::Future<std::string> getReferrer();
  runtime::Future<void> loadTestFlightNotes();

  std::map<std::string, bool> sectionExpanded;

 private:
  // The children of section `id`, built while it is open.
  ui::WidgetList sectionChildren(const std::string& id);
  bool alive(const std::weak_ptr<void>& token) const { return !token.expired() && mounted(); }

  // Build, device and debug toggles.
  ui::WidgetList testFlightNotesSection();
  ui::WidgetList deviceInfoSection();
  ui::WidgetList debugTogglesSection();
  void showTestFlightNotesModal(const std::string& name, const std::optional<std::string>& text);
  runtime::Future<void> showFCMTokenDialog();
  // Onboarding, menstruation and feature flags.
  ui::WidgetList malaysiaSection();
  ui::WidgetList postOnboardingSplashSection();
  ui::WidgetList onboardingVersionOverrideSection();
  ui::WidgetList menstruationSection();
  ui::WidgetList featureFlagsSection();
  runtime::Future<void> applyOverride(std::string version);
  // App reset and session.
  ui::WidgetList resetSection();
  runtime::Future<void> showResetConfirmationDialog(bool experimentLoading);
  runtime::Future<void> performCompleteReset(bool experimentLoading);

  std::optional<std::string> installSource_;
  std::optional<std::string> currentNotes_, generatedNotes_;
  bool deviceIdCopied_ = false;
  bool crashReportingEnabled_ = false, analyticsEnabled_ = false;
};

}  // namespace tessarin
