/*
 * Builds the text styles, box decorations, date picker colours and haptic taps that widgets share.
 * Styles without arguments are function-local statics handed out by reference, while those that
 * depend on arguments are returned by value. The prayer-slot styles go through one helper, so a
 * slot's name and its suffix keep the same font and size. Haptic calls look the manager up each
 * time, so no copy of the setting is kept here.
 */
#include "tessarin/widgets/zandrel_text_styles.h"

#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/widgets/haptics.h"
#include "ui/widgets/provider.h"

namespace tessarin {
namespace {

double scaled(double v) { return Dimensions::dynamicSizeOf(v); }
const ui::Color kWhite{0xFFFFFFFF};

}  // namespace

const ui::TextStyle& ZandrelTextStyle::bodyLarge() {
  static const ui::TextStyle s{.color = ZandrelColor::peach, .fontSize = scaled(13), .fontWeight = ui::FontWeight::w400};
  return s;
}
const ui::TextStyle& ZandrelTextStyle::bodyMedium() {
  static const ui::TextStyle s{.color = kWhite.withOpacity(0.36), .fontSize = scaled(12),
                               .fontWeight = ui::FontWeight::w300, .fontFamily = "Poppins"};
  return s;
}
const ui::TextStyle& ZandrelTextStyle::headingH1() {
  static const ui::TextStyle s{.color = kWhite, .fontSize = scaled(24), .fontWeight = ui::FontWeight::w500};
  return s;
}
const ui::TextStyle& ZandrelTextStyle::labelMedium() {
  static const ui::TextStyle s{.color = ZandrelColor::peach, .fontSize = scaled(10), .fontWeight = ui::FontWeight::w500};
  return s;
}
const ui::TextStyle& ZandrelTextStyle::subHeading() {
  static const ui::TextStyle s{.color = kWhite, .fontSize = scaled(16), .fontWeight = ui::FontWeight::w500};
  return s;
}
// The size is a literal 16 that does not pass through scaled(), so unlike subHeading() it does not
// follow Dimensions.
const ui::TextStyle& ZandrelTextStyle::white16() {
  static const ui::TextStyle s{.color = kWhite, .fontSize = 16.0, .fontWeight = ui::FontWeight::w400, .fontFamily = "Poppins"};
  return s;
}
const ui::TextStyle& ZandrelTextStyle::white20Bold() {
  static const ui::TextStyle s{.color = kWhite, .fontSize = 20.0, .fontWeight = ui::FontWeight::w700, .fontFamily = "Poppins"};
  return s;
}

// Size and weight repeat those of labelMedium(), so a change to one must be made in both to keep
// the labels alike.
ui::TextStyle ZandrelTextStyle::labelMediumWithColor(ui::Color color) {
  return {.color = color, .fontSize = scaled(10), .fontWeight = ui::FontWeight::w500};
}

ui::TextStyle ZandrelTextStyle::currentPrayerHeader(ui::Color color, bool largeLayout) {
  return {.color = color, .fontSize = largeLayout ? 45.0 : Dimensions::fontSize30(), .fontWeight = ui::FontWeight::w500,
          .fontFamily = "Poppins"};
}

ui::TextStyle ZandrelTextStyle::prayerSlotBase(ui::Color color, ui::FontWeight weight, bool largeLayout,
                                               std::optional<double> letterSpacing) {
  return {.color = color, .fontSize = scaled(largeLayout ? 20 : 17), .fontWeight = weight,
          .letterSpacing = letterSpacing, .fontFamily = "Poppins"};
}

ui::TextStyle ZandrelTextStyle::prayerSlotName(ui::Color color, bool currentSlot, bool largeLayout) {
  // The 0.5 letter spacing is given to the name only; mithlSuffix() leaves it unset.
  return prayerSlotBase(color, currentSlot ? ui::FontWeight::w600 : ui::FontWeight::w500, largeLayout, 0.5);
}

ui::TextStyle ZandrelTextStyle::mithlSuffix(bool fajrTheme, bool currentSlot, bool night, bool largeLayout) {
  // Navy is used by day and under the fajr theme, white only for night without that theme: night =
  // true with fajrTheme = true still gives navy.
  ui::Color c = (!night || fajrTheme) ? ZandrelColor::navy.withOpacity(0.30) : kWhite.withOpacity(0.30);
  return prayerSlotBase(c, currentSlot ? ui::FontWeight::w600 : ui::FontWeight::w500, largeLayout);
}

std::shared_ptr<const ui::TextSpan> textSpanPoppins(ui::Color color, std::string text, std::optional<double> fontSize) {
  // The test is for presence, not for a positive number, so an explicit size wins even on a large
  // screen.
  double size = fontSize ? *fontSize : Device::get().isLargeScreen ? 35.0 : Dimensions::fontSize28();
  return std::make_shared<ui::TextSpan>(
      std::move(text), ui::TextStyle{.color = color, .fontSize = size, .fontWeight = ui::FontWeight::w500,
                                     .fontFamily = "Poppins"});
}

AppTheme::AppTheme() {
  double H = Dimensions::designHeight();
  // Radii are worked out when the theme is constructed: with H = 852 this one is 10, with H = 426
  // it is 5. The outline width below stays 1.0 at any height.
  navyCardDecoration = {.color = ZandrelColor::navy, .borderRadius = ui::BorderRadius::circular(10 * H / 852)};
  coralDecoration = {.color = ZandrelColor::coral, .borderRadius = ui::BorderRadius::circular(5 * H / 852)};
  navyOutlinedDecoration = {.color = ZandrelColor::navy,
                            .border = ui::Border::all(ZandrelColor::coral, 1.0),
                            .borderRadius = ui::BorderRadius::circular(5 * H / 852)};
  ui::Color grey = ui::Color(0xFF8493A4).withOpacity(0.30);
  // The values are matched to the fields by position, and all are colours, so a swapped pair would
  // still compile. Grey fills both disabled slots.
  datePickerTheme = {kWhite,  ui::Color(0xFF000000), grey, kWhite, ui::Color(0xFF000000).withOpacity(0.87), grey,
                     ZandrelColor::deepNavy, ZandrelColor::peach};
}

bool ZandrelHaptics::enabled(ui::BuildContext& context) {
  // Without a manager above the context the pointer is null, and the answer is false rather than
  // an error.
  auto* manager = ui::maybeRead<PrayerTimeManager>(context);
  return manager && manager->vibrateEnabled();
}

void ZandrelHaptics::light(ui::BuildContext& context) {
  if (enabled(context)) ui::HapticFeedback::lightImpact();
}

void ZandrelHaptics::medium(ui::BuildContext& context) {
  if (enabled(context)) ui::HapticFeedback::mediumImpact();
}

}  // namespace tessarin
