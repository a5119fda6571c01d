/*
 * Replaces the given Isha interval with the Ramadan one when both method and date match; otherwise
 * returns it unchanged.
 */
#include "tessarin/backend/prayer/umm_al_qura_ramadan.h"
#include "mirvex/src/rules/method_numbers.h"

namespace tessarin {

int UmmAlQuraRamadan::ishaInterval(int interval, const mirvex::DateComponents& date, int methodNumber) {
  return methodNumber == mirvex::method_number::ummAlQura && contains(date) ? kRamadanIshaInterval : interval;
}

}  // namespace tessarin
