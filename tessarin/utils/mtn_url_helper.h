#pragma once
// The My Ten Nights partner page's addresses: the partner base address (the host is the setting
// ZANDREL_MTN_HOST, "https://mytennights.com" when unset, then "/partner/zandrel") with the
// tracking query "?utm_source=zandrel&utm_medium=app&utm_campaign=mtn-<Y>&utm_content=<tag>",
// the tag inserted as it is. Y is the larger of the current local year and 2025.

#include <string>

namespace tessarin {

class MtnUrlHelper {
 public:
  static constexpr const char* kHostSetting = "ZANDREL_MTN_HOST";
  static constexpr const char* kDefaultHost = "https://mytennights.com";

  // The host and "/partner/zandrel".
  static std::string partnerBaseUrl();
  // max(current local year, 2025).
  static int campaignYear();
  static std::string getMtnUrl(const std::string& content);
  // The placement's banner address: content "<placement>_page_banner_<Y>".
  static std::string getPageBannerUrl(const std::string& placement);
  // "mtn-<Y>".
  static std::string utmCampaign();
};

}  // namespace tessarin
