#include "tessarin/screens/prayers_screen/prayer_screen_warm_up.h"

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "tessarin/components/date_header/date_header.h"
#include "tessarin/l10n/formatting_locale.h"
#include "tessarin/screens/prayers_screen/prayer_list_layout.h"
#include "tessarin/utils/dimensions.h"

namespace tessarin {

namespace {
constexpr size_t kMiB = size_t(1) << 20;
}  // namespace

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
              "assets/right_arrow.svg",       "assets/left_arrow.svg",             "assets/tree_two.png",
              "assets/double_bell_notifications.png", "assets/birds.png"};
  // The place line's mark, as the date header draws it: its letter is text.
  w.imagesAt = {{"assets/auto_location_on.svg", ui::Size(u(10), u(10))}};
  // Its trees and texts (about 1 MB), and the layers that dim the prayers already past (0.6 MB
  // each, the rows' two heights; after Isha five rows are dimmed).
  w.heapBytes = kMiB * 2;
  return w;
}

namespace {

// A face as measured on the reference phone (393 x 852): a size that is not whole comes from the
// screen's height and is scaled with it.
struct Face {
  const char* family;  // "": the app's default
  int weight;
  double size;
};

ui::TextStyle faceStyle(const Face& f) {
  const double scale = Dimensions::designHeight() / Dimensions::kReferenceHeight;
  ui::TextStyle style{.fontSize = f.size == std::floor(f.size) ? f.size : f.size * scale,
                      .fontWeight = ui::FontWeight(f.weight)};
  if (*f.family) style.fontFamily = std::string(f.family);
  return style;
}

void addFaces(ui::FrameWarmUp& w, const Face* faces, size_t n) {
  for (size_t i = 0; i < n; ++i) w.styles.push_back(faceStyle(faces[i]));
}

// The faces each screen's first frame lays out beyond the prayers screen's. Only those: a face
// drawn over the sample costs the warm-up more than a frame that never shows it gains.
constexpr Face kTrackerFaces[] = {{"", 700, 11.0},
                                  {"", 400, 11.0},
                                  {"Poppins", 500, 17.001953125},
                                  {"Poppins", 400, 17.001953125},
                                  {"Poppins", 600, 16.0},
                                  {"Poppins", 500, 16.0},
                                  {"Poppins", 600, 14.0},
                                  {"Poppins", 600, 12.0}};
constexpr Face kSettingsFaces[] = {{"", 400, 16.0},
                                   {"Poppins", 500, 12.0},
                                   {"Poppins", 400, 12.0},
                                   {"Poppins", 500, 15.0},
                                   {"Poppins", 400, 16.0},
                                   {"Poppins", 700, 28.0078125},
                                   {"Poppins", 600, 8.9990234375},
                                   {"Poppins", 600, 12.9990234375}};
constexpr Face kCalendarSheetFaces[] = {
    {"Poppins", 400, 15.0}, {"Poppins", 400, 11.0}, {"Poppins", 400, 13.0},
    {"Poppins", 500, 15.0}, {"Poppins", 500, 12.0}, {"Poppins", 600, 16.0},
    {"Poppins", 600, 24.0}, {"Poppins", 600, 15.0}, {"Poppins", 600, 12.0}};
// The onboarding's first pages: the greeting, the location and notification asks and their
// system alerts.
constexpr Face kOnboardingFaces[] = {{"", 600, 17.0},
                                     {"", 600, 18.0009765625},
                                     {"", 500, 14.0},
                                     {"Poppins", 500, 17.4384765625},
                                     {"Poppins", 600, 17.4384765625},
                                     {"Poppins", 400, 12.3095703125},
                                     {"Poppins", 400, 14.361328125},
                                     {"Poppins", 500, 16.4130859375},
                                     {"Poppins", 500, 30.7744140625},
                                     {"Poppins", 700, 18.0009765625},
                                     {"Poppins", 700, 11.2841796875},
                                     {"Poppins", 500, 17.599609375},
                                     {"Poppins", 600, 26.0},
                                     {"Poppins", 500, 34.0},
                                     {"Poppins", 600, 14.0},
                                     {"Poppins", 400, 13.0},
                                     {"Noto Sans", 400, 13.0},
                                     {"Noto Sans", 400, 17.0},
                                     {"Noto Sans", 600, 17.0}};
// The Qibla tab: its heading and the compass's letters (semi-bold) and the caption under the
// heading (extra-light).
constexpr Face kQiblaFaces[] = {{"", 600, 30.0}, {"", 600, 22.0}, {"", 200, 12.0}};

// A screen's warm-up of its own, over the prayers screen's characters.
ui::FrameWarmUp ownWarmUp(ui::Size screen, double devicePixelRatio, std::string_view languageCode, const Face* faces,
                          size_t n) {
  ui::FrameWarmUp w;
  w.devicePixelRatio = devicePixelRatio;
  w.pictureSize = screen;
  w.sample = prayerScreenWarmUp(screen, devicePixelRatio, languageCode).sample;
  addFaces(w, faces, n);
  return w;
}

// A later page or a prompt a start can open on, with what its first frame draws beyond its
// screen's warm-up: the faces and the pictures measured there.
struct PageWarmUp {
  FirstScreen screen;
  std::string_view name;
  std::vector<Face> faces;
  std::vector<std::string> images;
};

const std::vector<PageWarmUp>& pageWarmUps() {
  static const std::vector<PageWarmUp> pages = {
      // The onboarding's team page: its heading and body.
      // (Its photos are decoded as they come into view, not by its first frame.)
      {FirstScreen::onboarding,
       "whyZandrel",
       {{"", 500, 64.0}, {"", 400, 16.0}, {"Noto Sans", 400, 16.0}, {"", 400, 21.759765625}},
       {}},
      // The mosque radar's try-out: a mock of the prayers screen.
      {FirstScreen::onboarding,
       "mosqueRadarTry",
       {},
       {"assets/tree_two.png", "assets/left_arrow.svg", "assets/right_arrow.svg", "assets/notification_bell.svg"}},
      // The v4 flow's motivational notifications, before and after.
      {FirstScreen::onboarding,
       "v4Motivation",
       {{"", 600, 16.0}, {"Noto Sans", 600, 15.0}, {"Noto Sans", 400, 15.0}},
       {"assets/crescent_logo.png"}},
      // The Qibla tab's prompt to update the place.
      {FirstScreen::qibla,
       "updatePrompt",
       {{"", 400, 18.0009765625}, {"", 600, 16.0}, {"", 400, 12.0}},
       {"assets/location_gps.svg", "assets/Location_.png"}},
      // The tracker as it was (a remote switch keeps it).
      {FirstScreen::tracker, "old", {{"", 700, 12.0}, {"", 500, 18.0009765625}}, {"assets/New_feature_icon.png"}},
  };
  return pages;
}

ui::FrameWarmUp screenWarmUp(FirstScreen first, ui::Size screen, double devicePixelRatio,
                             std::string_view languageCode) {
  if (first == FirstScreen::onboarding) {
    ui::FrameWarmUp w = ownWarmUp(screen, devicePixelRatio, languageCode, kOnboardingFaces, std::size(kOnboardingFaces));
    w.images = {"assets/tracker_navbar_unselected.svg", "assets/settings_navbar_unselected.png",
                "assets/qibla_navbar_unselected.png", "assets/prayer_navbar_selected.svg"};
    // A page's trees (under 1 MB), and the location ask's blurred backdrop (2.4 MB).
    w.heapBytes = kMiB * 3;
    return w;
  }
  if (first == FirstScreen::qibla) {
    ui::FrameWarmUp w = ownWarmUp(screen, devicePixelRatio, languageCode, kQiblaFaces, std::size(kQiblaFaces));
    w.images = {"assets/Kaba_Qibla_Icon.svg", "assets/compass_needle.svg"};
    // The place line's mark, as the header draws it: its letter is text.
    const double mark = Dimensions::dynamicSizeOf(10);
    w.imagesAt = {{"assets/auto_location_on.svg", ui::Size(mark, mark)}};
    w.heapBytes = kMiB;  // its trees and texts
    return w;
  }
  ui::FrameWarmUp w = prayerScreenWarmUp(screen, devicePixelRatio, languageCode);
  switch (first) {
    case FirstScreen::tracker:
      addFaces(w, kTrackerFaces, std::size(kTrackerFaces));
      w.images.insert(w.images.end(),
                      {"assets/streaks_icon.png", "assets/check.svg", "assets/menstruation_icon.svg",
                       "assets/Fasting_icon.png", "assets/orvessa/orvessa_active_icon.png"});
      // Its trees (about 0.9 MB) and the dimmed bar at its foot (0.9 MB).
      w.heapBytes = kMiB * 2;
      break;
    case FirstScreen::settings:
      addFaces(w, kSettingsFaces, std::size(kSettingsFaces));
      w.heapBytes = kMiB;  // its trees and texts: about 0.9 MB
      w.images.insert(
          w.images.end(),
          {"assets/settings/twitter.webp", "assets/settings/tiktok.webp", "assets/settings/labs_icon.png",
           "assets/settings/instagram.webp", "assets/prayer_rug.svg", "assets/applewatch_icon.png",
           "assets/New_feature_icon.png", "assets/share_icon.svg", "assets/duah_icon.png",
           "assets/orvessa/orvessa_active_icon.png"});
      // A row's line height, measured over an empty text.
      w.texts.push_back({ui::TextStyle{}, ""});
      break;
    case FirstScreen::calendarSheet:
      addFaces(w, kCalendarSheetFaces, std::size(kCalendarSheetFaces));
      w.heapBytes = kMiB * 3;  // the sheet's month of cells, their texts, the screen below: 3 MB
      break;
    case FirstScreen::prayers:
    case FirstScreen::qibla:
    case FirstScreen::onboarding:
      break;
  }
  return w;
}

}  // namespace

ui::FrameWarmUp firstScreenWarmUp(FirstScreen first, ui::Size screen, double devicePixelRatio,
                                  std::string_view languageCode, std::string_view page) {
  ui::FrameWarmUp w = screenWarmUp(first, screen, devicePixelRatio, languageCode);
  if (page.empty()) return w;
  for (const PageWarmUp& p : pageWarmUps()) {
    if (p.screen != first || p.name != page) continue;
    // Its faces matched and opened over a few letters: shaping the whole sample in them costs the
    // start more than the page's own few texts cost its frame.
    for (const Face& f : p.faces) w.texts.push_back({faceStyle(f), "Aa"});
    w.images.insert(w.images.end(), p.images.begin(), p.images.end());
  }
  return w;
}

void warmUpPrayerScreenFormats(const core::DateTime& now) {
  for (bool military : {false, true}) (void)formatPrayerTimeForDisplay(military, now);
  (void)TextFormatter::getDateFormatted(now, FormattingLocale::defaultLocale());
}

}  // namespace tessarin
