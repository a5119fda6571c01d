#pragma once
// The shared text styles, the decorations of AppTheme, the Poppins span and the haptics that
// follow the user's vibration setting. Sizes scale with the design height (Dimensions).

#include <memory>
#include <optional>
#include <string>

#include "ui/painting/decoration.h"
#include "ui/painting/text_style.h"

namespace ui {
class BuildContext;
}

namespace tessarin {

class ZandrelTextStyle {
 public:
  // Built once, at first use, with the design height of that moment.
  static const ui::TextStyle& bodyLarge();
  static const ui::TextStyle& bodyMedium();
  static const ui::TextStyle& headingH1();
  static const ui::TextStyle& labelMedium();
  static const ui::TextStyle& subHeading();
  static const ui::TextStyle& white16();
  static const ui::TextStyle& white20Bold();

  // Built at each call.
  static ui::TextStyle labelMediumWithColor(ui::Color color);
  static ui::TextStyle currentPrayerHeader(ui::Color color, bool largeLayout);
  static ui::TextStyle prayerSlotName(ui::Color color, bool currentSlot, bool largeLayout);
  static ui::TextStyle mithlSuffix(bool fajrTheme, bool currentSlot, bool night, bool largeLayout);

 private:
  static ui::TextStyle prayerSlotBase(ui::Color color, ui::FontWeight weight, bool largeLayout,
                                      std::optional<double> letterSpacing = std::nullopt);
};

// A span in Poppins 500: the given size, else 35 on a large screen, else fontSize28.
std::shared_ptr<const ui::TextSpan> textSpanPoppins(ui::Color color, std::string text,
                                                    std::optional<double> fontSize = std::nullopt);

struct AppTheme {
  ui::BoxDecoration navyCardDecoration;
  ui::BoxDecoration coralDecoration;
  ui::BoxDecoration navyOutlinedDecoration;
  // The date picker's colours.
  struct DatePickerTheme {
    ui::Color dayForeground, daySelectedForeground, dayDisabledForeground;
    ui::Color todayForeground, todaySelectedForeground, todayDisabledForeground;
    ui::Color divider, inputHint;
  } datePickerTheme;
  AppTheme();
};

// A light or medium impact when the app-wide prayer-time manager above the context has
// vibration on; nothing without one.
struct ZandrelHaptics {
  static void light(ui::BuildContext& context);
  static void medium(ui::BuildContext& context);
  static bool enabled(ui::BuildContext& context);
};

}  // namespace tessarin
