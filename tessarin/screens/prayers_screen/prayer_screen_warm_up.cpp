#include "tessarin/screens/prayers_screen/prayer_screen_warm_up.h"

#include "tessarin/components/date_header/date_header.h"
#include "tessarin/l10n/formatting_locale.h"
#include "tessarin/screens/prayers_screen/prayer_list_layout.h"
#include "tessarin/utils/dimensions.h"

namespace tessarin {

ui::FrameWarmUp prayerScreenWarmUp(ui::Size screen, double devicePixelRatio, std::string_view languageCode) {
  auto u = [](double v) { return Dimensions::dynamicSizeOf(v); };
  ui::FrameWarmUp w;
  w.devicePixelRatio = devicePixelRatio;
  w.pictureSize = screen;
  // The prayer rows and the date line (medium), the current prayer (semi-bold), the count-down
  // (large), the notices (regular) and the Hijri line (bold), with and without the family named
  // (each is a font set of its own).
  struct Face {
    ui::FontWeight weight;
    double size;
  };
  const Face faces[] = {{ui::FontWeight::w500, u(17)}, {ui::FontWeight::w500, u(16)}, {ui::FontWeight::w500, u(30)},
                        {ui::FontWeight::w600, u(17)}, {ui::FontWeight::w400, u(14)}, {ui::FontWeight::w700, Dimensions::fontSize11()}};
  for (const Face& f : faces) {
    w.styles.push_back(ui::TextStyle{.fontSize = f.size, .fontWeight = f.weight, .fontFamily = "Poppins"});
  }
  w.styles.push_back(ui::TextStyle{.fontSize = u(14), .fontWeight = ui::FontWeight::w400});
  w.styles.push_back(ui::TextStyle{.fontSize = Dimensions::fontSize11(), .fontWeight = ui::FontWeight::w700});
  // Digits, Latin letters and the app languages' accented ones.
  w.sample = "0123456789:.,-/ ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz äöüßéèêàçñíóúşğıİ";
  if (languageCode.substr(0, 2) == "ar") w.sample += " الفجر الظهر العصر المغرب العشاء ٠١٢٣٤٥٦٧٨٩";
  w.images = {"assets/notification_bell.svg", "assets/notification_megaphone.svg", "assets/tomorrow_moon.svg",
              "assets/right_arrow.svg",       "assets/left_arrow.svg",             "assets/auto_location_on.svg",
              "assets/tree_two.png",          "assets/double_bell_notifications.png", "assets/birds.png"};
  return w;
}

void warmUpPrayerScreenFormats(const core::DateTime& now) {
  for (bool military : {false, true}) (void)formatPrayerTimeForDisplay(military, now);
  (void)TextFormatter::getDateFormatted(now, FormattingLocale::defaultLocale());
}

}  // namespace tessarin
