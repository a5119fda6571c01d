#pragma once
// What the platform tells the kit about the window and the user's settings, and the
// observer interface through which the app hears about changes and the app lifecycle.

#include <optional>
#include <vector>

#include "platform/app_lifecycle.h"
#include "ui/foundation/geometry.h"
#include "ui/foundation/locale.h"

namespace ui {

enum class Brightness { light, dark };

// The platform's lifecycle states (the host reports them to platform::AppLifecycle).
using AppLifecycleState = platform::AppLifecycleState;

struct DisplayFeature {
  enum class Type { unknown, fold, hinge, cutout } type = Type::unknown;
  enum class State { unknown, postureFlat, postureHalfOpened } state = State::unknown;
  Rect bounds{};
  bool operator==(const DisplayFeature&) const = default;
};

// The window and the platform settings, in logical pixels.
struct ViewConfiguration {
  Size size{393, 852};
  double devicePixelRatio = 3.0;
  EdgeInsets padding;       // safe area (the part of viewPadding not covered by the keyboard)
  EdgeInsets viewPadding{};   // physical obstructions: notch, home indicator
  EdgeInsets viewInsets{};    // the on-screen keyboard
  EdgeInsets systemGestureInsets{};
  double textScaleFactor = 1.0;
  // The system's extra spacing between letters, in logical pixels; none: the fonts' own.
  std::optional<double> letterSpacing{};
  Brightness platformBrightness = Brightness::light;
  bool alwaysUse24HourFormat = false;
  bool disableAnimations = false;
  bool accessibleNavigation = false;
  bool boldText = false;
  bool highContrast = false;
  bool invertColors = false;
  // The user's preferred locales; empty: the platform device's.
  std::vector<Locale> locales{};
  std::vector<DisplayFeature> displayFeatures{};

  Size physicalSize() const { return size * devicePixelRatio; }
  bool operator==(const ViewConfiguration&) const = default;
};

// Register with Binding::addObserver. Callbacks run on the main loop.
class WidgetsBindingObserver {
 public:
  virtual ~WidgetsBindingObserver() = default;
  virtual void didChangeAppLifecycleState(AppLifecycleState state) { (void)state; }
  // Size, pixel ratio, padding, insets or display features changed.
  virtual void didChangeMetrics() {}
  // The text scale or the letter spacing changed.
  virtual void didChangeTextScaleFactor() {}
  virtual void didChangePlatformBrightness() {}
  virtual void didChangeLocales(const std::vector<Locale>& locales) { (void)locales; }
  virtual void didChangeAccessibilityFeatures() {}
};

}  // namespace ui
