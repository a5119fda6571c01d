#pragma once
// One change to the app's preference store, as a pure function hands it to its owner.

#include <optional>
#include <string>

namespace tessarin {

struct PrefWrite {
  std::string key;
  std::optional<std::string> text;  // absent: remove the key
  bool operator==(const PrefWrite&) const = default;
};

}  // namespace tessarin
