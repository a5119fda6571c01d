#pragma once
// The Qibla bearing of the user's position, and the signed angle from a device heading to it.
// Observers hear every bearing update, changed or not. Loop-bound.

#include <string>

#include "mirvex/src/qibla.h"
#include "runtime/change_notifier.h"

namespace tessarin {

class QiblaManager : public runtime::ChangeNotifier {
 public:
  explicit QiblaManager(double qiblaDirection);

  double qiblaDirection() const { return qiblaDirection_; }
  void updateQibla(const mirvex::Qibla& qibla);
  // ((heading − bearing + 540) mod 360) − 180: in [−180, 180), positive when the heading lies
  // clockwise of the bearing (the Qibla is to the user's left).
  double calculateAngleDifference(double heading) const;

 protected:
  std::string debugName() const override { return "QiblaManager"; }

 private:
  double qiblaDirection_;
};

// A real number as the app's logs write it: the shortest text that reads back, with ".0" for a
// whole number ("0.0", "118.99").
std::string qiblaDoubleText(double v);

}  // namespace tessarin
