#pragma once
// The stored city as a view shows it: "- default" marks the default location the app stored
// when it had no position ("London - default"); every view shows the name without the mark.

#include <string>
#include <string_view>

#include "tessarin/utils/text.h"

namespace tessarin {

inline std::string shownCityName(std::string_view stored) {
  static constexpr std::string_view kMark = "- default";
  std::string out(stored);
  for (size_t at; (at = out.find(kMark)) != std::string::npos;) out.erase(at, kMark.size());
  return trimmed(out);
}

}  // namespace tessarin
