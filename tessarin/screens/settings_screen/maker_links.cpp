/*
 * Maps each MakerAddress to a setting name, reads that setting and hands the finished URL to the
 * platform launcher. An unset setting and a launcher exception both end as false, so callers that
 * drop the result need no handling of their own.
 */
#include "tessarin/screens/settings_screen/maker_links.h"

#include "platform/settings.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

std::string_view settingNameOf(MakerAddress address) {
  switch (address) {
    case MakerAddress::website: return "ZANDREL_WEBSITE_URL";
    case MakerAddress::featureBoard: return "ZANDREL_FEATURE_BOARD_URL";
    case MakerAddress::donateRecurring: return "ZANDREL_DONATION_RECURRING_URL";
    case MakerAddress::donateOneOff: return "ZANDREL_DONATION_ONE_OFF_URL";
    case MakerAddress::mosquePilotForm: return "ZANDREL_MOSQUE_PILOT_FORM_URL";
    case MakerAddress::tiktok: return "ZANDREL_TIKTOK_URL";
    case MakerAddress::instagram: return "ZANDREL_INSTAGRAM_URL";
    case MakerAddress::x: return "ZANDREL_X_URL";
  }
  // An enumerator added without a case ends up here with an empty name.
  return "";
}

std::optional<std::string> makerAddress(MakerAddress address, std::string_view path) {
  // A setting of "host/ /" with the path "/faqs" gives "host/faqs"; one made only of slashes and
  // spaces trims to nothing and counts as unset.
  std::string base = platform::Settings::get(settingNameOf(address));
  while (!base.empty() && (base.back() == '/' || base.back() == ' ')) base.pop_back();
  if (base.empty()) return std::nullopt;
  return base + std::string(path);
}

runtime::Future<bool> openMakerAddress(MakerAddress address, std::string_view path, platform::LaunchMode mode) {
  auto url = makerAddress(address, path);
  if (!url) {
    ZandrelLogger::warning("Settings: " + std::string(settingNameOf(address)) + " is not set; nothing opens", "tessarin");
    co_return false;
  }
  bool opened = false;
  try {
    opened = co_await platform::UrlLauncher::instance().launch(*url, mode);
  } catch (const std::exception&) {
    opened = false;
  }
  // The log names the setting, not the URL.
  if (!opened) ZandrelLogger::warning("Settings: could not open " + std::string(settingNameOf(address)), "tessarin");
  co_return opened;
}

runtime::Future<bool> openExternal(std::string url) {
  if (url.empty()) co_return false;
  // The launch is awaited inside the try, so an exception it raises on resuming is caught here
  // too.
  try {
    co_return co_await platform::UrlLauncher::instance().launch(std::move(url), platform::LaunchMode::externalApplication);
  } catch (const std::exception&) {
    co_return false;
  }
}

}  // namespace tessarin
