#pragma once
// The library options the app computes every calculated day with: the hour-angle correction
// follows the remote flag "mirvex_iterative_hour_angle" (iterative when on, single pass when
// off), and a polar day is never resolved inside the library, so the app's own fallbacks
// decide what a polar place gets.

#include <functional>

#include "mirvex/src/calculation_parameters.h"

namespace tessarin {

struct MirvexEngineOptions {
  MirvexEngineOptions() = delete;

  // Sets both options on `p` and returns it.
  static mirvex::CalculationParameters& withZandrelEngineOptions(mirvex::CalculationParameters& p);

  // Where the flag is read. The feature-flag manager installs its reader at start; until then,
  // and with nullptr, the flag reads as its default, off.
  static void setIterativeHourAngleFlag(std::function<bool()> isEnabled);
  static bool iterativeHourAngle();
};

}  // namespace tessarin
