#pragma once
// The app-group suite "group.com.zandrel" as the extensions open it: one handle kept for the
// process (telemetry, the stored location, the widgets), and fresh handles for the readers
// that must see the suite as it is now (the record, the onboarding flag, the error list).

#include <memory>
#include <string_view>

namespace platform {
class UserDefaults;
}

namespace ios {

inline constexpr std::string_view kAppGroupIdentifier = "group.com.zandrel";

// Opened on first use and kept for the process; null when the suite cannot be opened.
std::shared_ptr<platform::UserDefaults> sharedSuite();
// A new handle on every call; null when the suite cannot be opened.
std::shared_ptr<platform::UserDefaults> openSuite();

}  // namespace ios
