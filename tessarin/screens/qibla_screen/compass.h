#pragma once
// The compass dial: a disc of 60 ticks and the four letters turned by −heading, so north points
// to north; the Kaaba marker on the disc at +bearing, 0.78 r from the centre; a fixed needle to
// the top of the screen. The marker stands under the needle when the device faces the Qibla.
// The dial is one live-region node for screen readers that speaks the turn guidance.
//
// Also here: the facing dot above the dial and the compass's accessibility node.

#include <memory>
#include <string>

#include "runtime/change_notifier.h"
#include "tessarin/utils/zandrel_colors.h"
#include "ui/foundation/color.h"
#include "ui/rendering/custom_painter.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class QiblaViewModel;

inline constexpr ui::Color kQiblaBackground = ZandrelColor::sheetNavy;  // the page frame's navy
inline constexpr ui::Color kQiblaTickColour{0xFFC9BDB0};

// What the Qibla views read of the prayer-time manager; the app's is over PrayerTimeManager.
// Notifies when any of it changes.
class QiblaPrayerFacts : public runtime::ChangeNotifier {
 public:
  virtual std::string cityName() const = 0;
  virtual bool vibrateEnabled() const = 0;
  virtual bool inAppAutomaticLocationPermission() const = 0;
};

class CompassNotchesPainter : public ui::CustomPainter {
 public:
  explicit CompassNotchesPainter(ui::Color tickColour = kQiblaTickColour) : tickColour(tickColour) {}
  void paint(ui::Canvas& canvas, ui::Size size) const override;
  bool shouldRepaint(const ui::CustomPainter& oldDelegate) const override;
  ui::Color tickColour;
};

// The screen reader's node around the dial.
class QiblaCompassSemantics : public ui::StatelessWidget {
 public:
  QiblaCompassSemantics(double angleDifference, bool hasHeading, ui::WidgetPtr child);
  double angleDifference;
  bool hasHeading;
  ui::WidgetPtr child;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class Compass : public ui::StatelessWidget {
 public:
  explicit Compass(double heading, double scale = 1.0);
  double heading, scale;
  // 22 on a large screen, else the scaled 22.
  static double fontSize28or35();
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class QiblaDotWidget : public ui::StatelessWidget {
 public:
  explicit QiblaDotWidget(bool facing) : facing(facing) {}
  bool facing;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

// The dial's base width W: the safe width in portrait, else 393 scaled.
double qiblaBaseWidth(ui::BuildContext& context);

}  // namespace tessarin
