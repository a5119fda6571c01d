/*
 * Registers two views over the settings fixture: the developer menu, with chosen sections open or
 * scrolled to, and the password prompt that leads to it. Each view's builder parses its arguments,
 * makes a fixture and hands settingsSheetScene a closure that builds the page. Open sections
 * travel through the shared preferences, while the scroll target is passed to the menu directly.
 */
#include "tessarin/previews/debug_menu/debug_menu_views.h"

#include <memory>

#include "core/errors.h"
#include "platform/shared_preferences.h"
#include "platform/vendors.h"
#include "runtime/future_utils.h"
#include "tessarin/previews/prayer_settings/prayer_settings_views.h"
#include "tessarin/previews/settings_screen/settings_screen_views.h"
#include "tessarin/screens/settings_screen/about_cards.h"
#include "tessarin/screens/settings_screen/debug_menu/debug_menu.h"
#include "ui/controls/text_field.h"
#include "ui/raster/render_registry.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/binding.h"

namespace tessarin {

namespace {

// Checks against the menu's own section list, so a new section is accepted by --open and
// --scroll-to without a change here.
bool knownSection(const std::string& id) {
  for (const auto& s : DebugMenu::sections()) {
    if (s.id == id) return true;
  }
  return false;
}

// Opens the password prompt over the page after the first frame.
class PasswordPromptOpener : public ui::StatefulWidget {
 public:
  std::unique_ptr<ui::StateBase> createState() const override;
};

class PasswordPromptOpenerState final : public ui::State<PasswordPromptOpener> {
 public:
  void initState() override {
    auto alive = lifetime();
    // A dialog needs a mounted context, which initState does not have yet, so the prompt waits for
    // the frame to end. The state may be gone by then, hence the captured token, tested before any
    // member is read.
    ui::Binding::instance().addPostFrameCallback([this, alive](core::Duration) {
      if (alive.expired() || !mounted()) return;
      runtime::unawaited(showDebugPasswordDialog(context(), field_, [] {}), "view");
    });
  }
  ui::WidgetPtr build(ui::BuildContext&) override { return ui::SizedBox({}); }

 private:
  // Shared with the dialog and held by the state, so the text outlives a single build.
  std::shared_ptr<ui::TextEditingController> field_ = std::make_shared<ui::TextEditingController>();
};

std::unique_ptr<ui::StateBase> PasswordPromptOpener::createState() const { return std::make_unique<PasswordPromptOpenerState>(); }

}  // namespace

void registerDebugMenuViews(ui::raster::RenderRegistry& registry) {
  addSettingsSheetView(registry, "debug-menu", "the developer menu (--open ID: that section open, repeatable; --scroll-to ID: scrolled to it)",
                       "      --rtl  --lang CODE  --open ID...  --scroll-to ID\n", [](const std::vector<std::string>& args) {
                         std::vector<std::string> open;
                         std::string scrollTo;
                         SettingsViewOptions o =
                             SettingsViewOptions::parse(args, [&](const std::string& a, const std::function<std::string()>& value) {
                               // Options of other kinds are refused before value() is called, so
                               // that their own values stay unread.
                               if (a != "--open" && a != "--scroll-to") return false;
                               std::string id = value();
                               if (!knownSection(id)) throw core::ArgumentError(a + " takes a section id: " + id);
                               // --open gathers ids, while a second --scroll-to replaces the
                               // first: "--open a --open b" leaves two entries in the list.
                               if (a == "--open") open.push_back(id);
                               else scrollTo = id;
                               return true;
                             });
                         auto fixture = std::make_shared<SettingsSheetFixture>(o);
                         // As after the app's start-up: the flag tiles read the remote values.
                         runtime::unawaited(platform::Vendors::startRemoteServices(), "view");
                         // Each id becomes a stored flag under the section's key; an id given
                         // twice writes the same flag again.
                         for (const auto& id : open) {
                           runtime::unawaited(platform::SharedPrefs::instance().setBool(DebugMenu::kSectionKeyPrefix + id, true), "view");
                         }
                         // scrollTo is captured by value because the closure outlives this
                         // builder's locals. It stays empty when --scroll-to is not given.
                         return settingsSheetScene(fixture, [scrollTo] { return settingsTabProviders(DebugMenu({.scrollTo = scrollTo})); });
                       });
  addSettingsSheetView(registry, "debug-menu.password", "the developer menu's password prompt", "      --rtl  --lang CODE\n",
                       [](const std::vector<std::string>& args) {
                         SettingsViewOptions o = SettingsViewOptions::parse(args, {});
                         auto fixture = std::make_shared<SettingsSheetFixture>(o);
                         // The page itself is an empty box; the opener's only work is to raise the
                         // dialog above it.
                         return settingsSheetScene(fixture, [] { return ui::WidgetPtr(PasswordPromptOpener()); });
                       });
}

}  // namespace tessarin
