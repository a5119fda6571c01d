#pragma once
// Whether the in-app store review can be asked for (the tracker's feedback prompts compare the
// values by identity only).

#include <string>

namespace tessarin {

enum class Availability { available, loading, unavailable };

// "Availability.<value>".
inline std::string toString(Availability a) {
  switch (a) {
    case Availability::available: return "Availability.available";
    case Availability::loading: return "Availability.loading";
    case Availability::unavailable: return "Availability.unavailable";
  }
  return "Availability.unavailable";
}

}  // namespace tessarin
