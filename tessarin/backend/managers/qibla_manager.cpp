/*
 * Keeps the current bearing, tells listeners when it is set, and turns a device heading into a
 * signed angle from it. Detailed log lines go through a microtask that looks up a preference
 * first, so they appear after the calling step, if at all. The results and notifications do not
 * depend on that logging.
 */
#include "tessarin/backend/managers/qibla_manager.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "platform/shared_preferences.h"
#include "runtime/loop.h"
#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {
namespace {

constexpr const char* kCategory = "🧭 [QIBLA]";

// The detailed lines wait for the current step to finish, as the preference read would; they
// read the bearing only while the manager lives (its lifetime()).
template <class F>
void afterVerboseCheck(F line) {
  runtime::Loop* loop = runtime::Loop::currentOrNull();
  if (!loop) return;
  loop->scheduleMicrotask([line = std::move(line)]() mutable {
    if (!platform::SharedPrefs::isInitialized()) return;
    if (platform::SharedPrefs::instance().getBool("verboseQiblaLogging").value_or(false)) line();
  });
}

}  // namespace

std::string qiblaDoubleText(double v) {
  // Non-finite values leave here, since to_chars would write them as "inf" or "nan".
  if (!std::isfinite(v)) return std::isnan(v) ? "NaN" : (v > 0 ? "Infinity" : "-Infinity");
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, end);
  // An exponent form also counts as a complete real, so 5 becomes "5.0" but 1e+30 stays as it is.
  if (s.find_first_of(".eE") == std::string::npos) s += ".0";
  return s;
}

QiblaManager::QiblaManager(double qiblaDirection) : qiblaDirection_(qiblaDirection) {
  ZandrelLogger::debug("QiblaManager initialized with direction: " + qiblaDoubleText(qiblaDirection), kCategory);
}

void QiblaManager::updateQibla(const mirvex::Qibla& qibla) {
  double old = qiblaDirection_;
  qiblaDirection_ = qibla.direction;
  // The threshold limits only the log line; listeners are notified below in either case.
  if (std::fabs(old - qiblaDirection_) > 0.1) {
    afterVerboseCheck([this, old, alive = lifetime()] {
      if (alive.expired()) return;
      ZandrelLogger::debug(fmt::format("Qibla direction updated: {:.2f}° → {:.2f}°", old, qiblaDirection_), kCategory);
    });
  }
  notifyListeners();
}

double QiblaManager::calculateAngleDifference(double heading) const {
  // Heading 10 and bearing 350 give 200 here, and 20 after the final subtraction.
  double diff = std::fmod(heading - qiblaDirection_ + 180.0 + 360.0, 360.0);
  if (diff < 0) diff += 360.0;  // a heading far below −540 still lands in range
  // Adding 360 to a tiny negative remainder can round to exactly 360, which would return 180, just
  // outside the range.
  if (diff >= 360.0) diff = 0;
  diff -= 180.0;
  afterVerboseCheck([this, heading, diff, alive = lifetime()] {
    if (alive.expired()) return;
    ZandrelLogger::debug(fmt::format("Angle difference calculated: device={:.1f}°, qibla={:.1f}°, diff={:.1f}°", heading,
                                     qiblaDirection_, diff),
                         kCategory);
  });
  return diff;
}

}  // namespace tessarin
