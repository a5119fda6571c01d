#include "tessarin/backend/prayer/umm_al_qura_ramadan.h"

namespace tessarin {

int UmmAlQuraRamadan::ishaInterval(int interval, const mirvex::DateComponents& date, int methodNumber) {
  return methodNumber == 3 && contains(date) ? kRamadanIshaInterval : interval;
}

}  // namespace tessarin
