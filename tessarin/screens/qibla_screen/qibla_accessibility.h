#pragma once
// The angle between the device heading and the Qibla in words: coarse buckets for the screen
// reader's compass node (facing, slightly left or right, or a number of degrees).

#include <optional>
#include <string>
#include <string_view>

namespace tessarin {

class AppLocalizations;

enum class QiblaGuidanceBucket { unavailable, facing, slightlyLeft, slightlyRight, left, right };

std::string_view toString(QiblaGuidanceBucket bucket);  // "QiblaGuidanceBucket.facing"

struct QiblaGuidance {
  QiblaGuidanceBucket bucket = QiblaGuidanceBucket::unavailable;
  std::optional<int> degrees;  // for left and right only

  static QiblaGuidance facing() { return {QiblaGuidanceBucket::facing, std::nullopt}; }
  static QiblaGuidance unavailable() { return {QiblaGuidanceBucket::unavailable, std::nullopt}; }
  bool operator==(const QiblaGuidance&) const = default;
};

// `angleDifference` as QiblaManager gives it: positive when the Qibla lies to the left.
QiblaGuidance qiblaGuidanceForAngle(double angleDifference);
std::string localizedQiblaGuidance(const AppLocalizations& l10n, const QiblaGuidance& guidance);

}  // namespace tessarin
