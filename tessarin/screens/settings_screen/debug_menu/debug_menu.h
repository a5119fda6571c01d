#pragma once
// DebugMenu: the developer menu, a sheet of 27 collapsible sections that show internal state
// and drive the app's services by hand. Its texts are fixed English (testers only).
//
// Access: the version line's 3-second press opens it at once when "debugMenuAuthenticated" is
// true, else after the developer password (the setting ZANDREL_DEBUG_MENU_PASSWORD, 12
// characters, compared exactly; never shown, stored or logged) has been typed. The flag stays
// until the menu's logout tile or a complete reset.
//
// Each section remembers whether it was open ("debug_section_<id>"); its children are built only
// while it is open. The menu's state lives while the sheet is open.

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "core/duration.h"
#include "ui/widgets/framework.h"

namespace tessarin {

struct DebugMenuSection {
  std::string_view id;
  std::string_view title;
};

class DebugMenu : public ui::StatefulWidget {
 public:
  struct Args {
    // The pictures' "--scroll-to": the sheet starts scrolled to this section's heading.
    std::string scrollTo{};
    ui::Key key{};
  };
  DebugMenu() : DebugMenu(Args{}) {}
  explicit DebugMenu(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;

  static constexpr const char* kAuthenticatedKey = "debugMenuAuthenticated";
  static constexpr const char* kSectionKeyPrefix = "debug_section_";
  static constexpr const char* kPasswordSetting = "ZANDREL_DEBUG_MENU_PASSWORD";

  // "debugMenuAuthenticated", false when absent; throws "SharedPrefs not initialized" before
  // the store is set up.
  static bool isAuthenticated();
  // Stores the flag without waiting for the write; throws as isAuthenticated.
  static void setAuthenticated(bool value);
  // Whether `typed` is the developer password: the whole text, case and blanks included. An
  // unset password, or one that is not 12 characters, matches nothing.
  static bool passwordMatches(std::string_view typed);

  // The password dialog's Submit: after five wrong entries in a row it stays disabled for a
  // wait of 1 s, doubled by each further wrong entry (at most an hour), so that the password
  // cannot be tried at the speed of a script. The count lives in memory for the process; a
  // right entry starts it again. `submitPassword` records one entry and answers whether it was
  // the password; `passwordWait` is what is left of the wait on the loop's clock (zero: Submit
  // takes an entry).
  static constexpr int kFreePasswordTries = 5;
  static bool submitPassword(std::string_view typed);
  static core::Duration passwordWait();
  static void resetPasswordTriesForTesting();

  // The sections in menu order.
  static const std::array<DebugMenuSection, 27>& sections();

  std::unique_ptr<ui::StateBase> createState() const override;
};

}  // namespace tessarin
