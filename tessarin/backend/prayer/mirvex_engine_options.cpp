/*
 * Keeps one process-wide flag reader and asks it anew each time options are set, so a changed flag
 * reaches the next parameters prepared.
 */
#include "tessarin/backend/prayer/mirvex_engine_options.h"

#include <utility>

namespace tessarin {

namespace {
std::function<bool()>& flagReader() {
  // Built on first use, so a reader can be installed even during another file's static
  // initialisation.
  static std::function<bool()> reader;
  return reader;
}
}  // namespace

void MirvexEngineOptions::setIterativeHourAngleFlag(std::function<bool()> isEnabled) {
  flagReader() = std::move(isEnabled);
}

bool MirvexEngineOptions::iterativeHourAngle() {
  const auto& reader = flagReader();
  return reader ? reader() : false;
}

mirvex::CalculationParameters& MirvexEngineOptions::withZandrelEngineOptions(mirvex::CalculationParameters& p) {
  p.hourAngleCorrection =
      iterativeHourAngle() ? mirvex::HourAngleCorrection::iterative : mirvex::HourAngleCorrection::singlePass;
  p.polarCircleResolution = mirvex::PolarCircleResolution::unresolved;
  return p;
}

}  // namespace tessarin
