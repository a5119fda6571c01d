#pragma once
// Design sizes: every screen is drawn for a phone 852 points tall, and each size getter scales
// its design value by the real screen height (H / divisor, the divisor being 852 / the design
// size). On a foldable (fixed-reference mode) H is 852 and every size is its design value.
// Device answers whether the screen is a large one.
//
// Process-wide state, read during every build: after the first successful measurement a getter
// is one division. Loop-bound.

#include <limits>
#include <optional>

namespace tessarin {

class Dimensions {
 public:
  static constexpr double kReferenceHeight = 852;
  static constexpr double kReferencePhoneWidth = 393;

  // The scaling height H: 852 in fixed-reference mode, else the stored height, else a fresh
  // measurement (stored when it succeeds), else 852 for this call.
  static double designHeight();
  static double dynamicSizeOf(double value) { return value * designHeight() / kReferenceHeight; }

  static double fontSize7() { return designHeight() / 121.714; }
  static double fontSize9() { return designHeight() / 94.667; }
  static double fontSize10() { return designHeight() / 85.2; }
  static double fontSize11() { return designHeight() / 77.45; }
  static double fontSize12() { return designHeight() / 71; }
  static double fontSize13() { return designHeight() / 65.54; }
  static double fontSize14() { return designHeight() / 60.857; }
  static double fontSize15() { return designHeight() / 56.8; }
  static double fontSize17() { return designHeight() / 50.11; }
  static double fontSize18() { return designHeight() / 47.33; }
  static double fontSize20() { return designHeight() / 42.6; }
  static double fontSize22() { return designHeight() / 38.727; }
  static double fontSize26() { return designHeight() / 32.769; }
  static double fontSize28() { return designHeight() / 30.42; }
  static double fontSize30() { return designHeight() / 28.4; }
  static double fontSize32() { return designHeight() / 26.625; }
  static double iconSize11() { return designHeight() / 77.454; }
  static double iconSize16() { return designHeight() / 53.25; }

  // In fixed-reference mode 852 / the real height (1 while it is unknown); else 1.
  static double referenceScaleFactor();
  // 393 in fixed-reference mode, else no limit.
  static double maxPhoneWidth() {
    return fixedReferenceMode() ? kReferencePhoneWidth : std::numeric_limits<double>::infinity();
  }

  // Written by the display-change scope.
  static std::optional<double> screenHeight();
  static void setScreenHeight(std::optional<double> height);
  static bool fixedReferenceMode();
  static void setFixedReferenceMode(bool on);

  // The logical height of the app's window, or none (logged once) before it has a size.
  static std::optional<double> measure();
  static void resetForTesting();
};

struct Device {
  bool isLargeScreen = false;
  // From the app's main view: a ratio below 2 with a long side of at least 1000 pixels, or a
  // ratio of 2 with at least 1920; false without a view.
  static Device get();
};

}  // namespace tessarin
