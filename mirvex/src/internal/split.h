#pragma once
// A text cut at every separator, empty pieces kept: "a,,b" gives three pieces, "" one. The
// pieces point into the text.

#include <string_view>
#include <vector>

namespace mirvex {

inline std::vector<std::string_view> splitKeepingEmpty(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace mirvex
