#pragma once
// The maker's addresses the settings tab opens: settings of the build (the environment, else
// the data directory's config.json; README), never written in the code. An unset one opens
// nothing and is logged.

#include <optional>
#include <string>
#include <string_view>

#include "platform/url_launcher.h"
#include "runtime/future.h"

namespace tessarin {

enum class MakerAddress {
  website,          // ZANDREL_WEBSITE_URL: "/#subscribe", "/faqs", "/privacy", "/speaker"
  featureBoard,     // ZANDREL_FEATURE_BOARD_URL: "/feature-requests"
  donateRecurring,  // ZANDREL_DONATION_RECURRING_URL
  donateOneOff,     // ZANDREL_DONATION_ONE_OFF_URL
  mosquePilotForm,  // ZANDREL_MOSQUE_PILOT_FORM_URL
  tiktok,           // ZANDREL_TIKTOK_URL
  instagram,        // ZANDREL_INSTAGRAM_URL
  x,                // ZANDREL_X_URL
};

std::string_view settingNameOf(MakerAddress address);
// The setting with `path` after it (a trailing "/" of the setting dropped); none when unset.
std::optional<std::string> makerAddress(MakerAddress address, std::string_view path = {});
// Opens the address in `mode`; false (logged) when it is unset or nothing opened it.
runtime::Future<bool> openMakerAddress(MakerAddress address, std::string_view path = {},
                                       platform::LaunchMode mode = platform::LaunchMode::externalApplication);
// Opens any address outside the app; a failure is not reported (false).
runtime::Future<bool> openExternal(std::string url);

}  // namespace tessarin
