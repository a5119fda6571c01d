/*
 * Builds partner page addresses in layers: the banner address makes a content tag for getMtnUrl,
 * which joins the base address, the campaign and that tag.
 */
#include "tessarin/utils/mtn_url_helper.h"

#include <algorithm>

#include "core/date_time.h"
#include "platform/settings.h"

namespace tessarin {

std::string MtnUrlHelper::partnerBaseUrl() {
  std::string host = platform::Settings::get(kHostSetting);
  if (host.empty()) host = kDefaultHost;
  while (!host.empty() && host.back() == '/') host.pop_back();
  // Trailing slashes are gone by now, so a host set with or without one gives the same address.
  return host + "/partner/zandrel";
}

int MtnUrlHelper::campaignYear() {
  return int(std::max<int64_t>(core::DateTime::now().toLocal().year(), 2025));
}

std::string MtnUrlHelper::utmCampaign() { return "mtn-" + std::to_string(campaignYear()); }

std::string MtnUrlHelper::getMtnUrl(const std::string& content) {
  return partnerBaseUrl() + "?utm_source=zandrel&utm_medium=app&utm_campaign=" + utmCampaign() +
         "&utm_content=" + content;
}

std::string MtnUrlHelper::getPageBannerUrl(const std::string& placement) {
  // The placement "home" in 2026 gives the tag "home_page_banner_2026".
  return getMtnUrl(placement + "_page_banner_" + std::to_string(campaignYear()));
}

}  // namespace tessarin
