/*
 * Turns a signed angle into a bucket first and into a localized sentence second, so the thresholds
 * stay apart from the wording. The sign picks the side and the size picks how exact the guidance
 * is.
 */
#include "tessarin/screens/qibla_screen/qibla_accessibility.h"

#include <algorithm>
#include <cmath>

#include "tessarin/l10n/generated/app_localizations.h"

namespace tessarin {

std::string_view toString(QiblaGuidanceBucket bucket) {
  switch (bucket) {
    case QiblaGuidanceBucket::unavailable: return "QiblaGuidanceBucket.unavailable";
    case QiblaGuidanceBucket::facing: return "QiblaGuidanceBucket.facing";
    case QiblaGuidanceBucket::slightlyLeft: return "QiblaGuidanceBucket.slightlyLeft";
    case QiblaGuidanceBucket::slightlyRight: return "QiblaGuidanceBucket.slightlyRight";
    case QiblaGuidanceBucket::left: return "QiblaGuidanceBucket.left";
    case QiblaGuidanceBucket::right: return "QiblaGuidanceBucket.right";
  }
  return "QiblaGuidanceBucket.unavailable";
}

QiblaGuidance qiblaGuidanceForAngle(double x) {
  double a = std::fabs(x);
  // Limits are inclusive: 5 is facing, 15 is still slight.
  if (a <= 5) return QiblaGuidance::facing();
  if (a <= 15) return {x > 0 ? QiblaGuidanceBucket::slightlyLeft : QiblaGuidanceBucket::slightlyRight, std::nullopt};
  // Rounds to the nearest ten: 17 becomes 20, 24 becomes 20, 25 becomes 30. Angles above 180 are
  // capped there.
  int degrees = static_cast<int>(std::clamp(std::round(a / 10) * 10, 10.0, 180.0));
  return {x > 0 ? QiblaGuidanceBucket::left : QiblaGuidanceBucket::right, degrees};
}

std::string localizedQiblaGuidance(const AppLocalizations& l10n, const QiblaGuidance& g) {
  switch (g.bucket) {
    case QiblaGuidanceBucket::unavailable: return l10n.qiblaDirectionUnavailable();
    case QiblaGuidanceBucket::facing: return l10n.qiblaFacing();
    case QiblaGuidanceBucket::slightlyLeft: return l10n.qiblaSlightlyLeft();
    case QiblaGuidanceBucket::slightlyRight: return l10n.qiblaSlightlyRight();
    // qiblaGuidanceForAngle fills in degrees for left and right; the 0 covers a guidance built by
    // hand without them.
    case QiblaGuidanceBucket::left: return l10n.qiblaDegreesLeft(g.degrees.value_or(0));
    case QiblaGuidanceBucket::right: return l10n.qiblaDegreesRight(g.degrees.value_or(0));
  }
  return l10n.qiblaDirectionUnavailable();
}

}  // namespace tessarin
