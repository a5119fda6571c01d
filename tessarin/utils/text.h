#pragma once
// The app's names for the ASCII helpers of core/ascii.h (the keys, codes and names it compares).
// They sit in core so that the models and the catalogue, peers of utils/, can use them too.

#include "core/ascii.h"

namespace tessarin {

using core::asciiLower;
using core::asciiUpper;
using core::isBlank;
using core::splitText;
using core::trimmed;
using core::trimmedView;

}  // namespace tessarin
