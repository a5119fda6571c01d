#pragma once
// Doubles in messages: the shortest text that reads back as the same double, always with a
// decimal point or an exponent ("15.0", "78.5", "1e-7", "NaN").

#include <string>

namespace mirvex {

std::string numberText(double x);

}  // namespace mirvex
