#pragma once
// The welcome after a country change: the country's name with its flag, the method now in use
// with the autopilot switch, the madhab's Asr, and (autopilot off) the button that turns
// autopilot on. The flag comes from the flag image service (setting ZANDREL_FLAG_IMAGES_URL,
// path "32x24/<code>.png"); only a code of two letters a-z is put in that path, anything else
// shows no flag and sends no request. With ZANDREL_FLAG_IMAGES_CA (a PEM file, the host's
// loopback service's own certificate) the fetch trusts that certificate alone.

#include <memory>
#include <optional>
#include <string>

#include "runtime/future.h"
#include "ui/widgets/framework.h"

namespace platform {
class HttpClient;
}

namespace tessarin {

class WelcomeNewCountryModal : public ui::StatefulWidget {
 public:
  static constexpr const char* kFlagServiceSetting = "ZANDREL_FLAG_IMAGES_URL";
  static constexpr const char* kFlagCertificateSetting = "ZANDREL_FLAG_IMAGES_CA";
  WelcomeNewCountryModal(std::string countryName, std::optional<std::string> countryCode, ui::Key key = {})
      : StatefulWidget(std::move(key)),
        countryName(std::move(countryName)),
        countryCode(std::move(countryCode)) {}
  std::string countryName;
  std::optional<std::string> countryCode;
  std::unique_ptr<ui::StateBase> createState() const override;

  // The flag's address, or none: no service set, or a code that is not two letters a-z (after
  // lower-casing).
  static std::optional<std::string> flagUrl(const std::optional<std::string>& code);
  // The flag's client: pinned to the certificate file the setting names; without that setting
  // a null client (the image kit's own); none when the file cannot be read or holds no
  // certificate (then no flag, and no request).
  static std::optional<std::shared_ptr<platform::HttpClient>> flagClient();
  // English with one of the twelve names that take "the".
  static bool usesEnglishArticle(const std::string& languageCode, const std::string& displayName);
  // The title's text before the name: the welcome with its first name replaced by "the" and a
  // line break, "the ", a line break, or nothing.
  static std::string titlePrefix(const std::string& welcome, const std::string& name, bool article);
  // The safe-height fraction: 0.66 with autopilot off, else 0.52 with the article, else 0.515.
  static double heightFraction(bool autoPilot, bool article);
};

// As the scaffold opens it (transparent, no elevation, as high as it wants).
runtime::Future<void> showWelcomeNewCountryModal(ui::BuildContext& context, std::string countryName,
                                                 std::optional<std::string> countryCode);

}  // namespace tessarin
