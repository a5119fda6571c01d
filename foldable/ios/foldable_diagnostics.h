#pragma once
// The interface dump ("debugDumpNativeApi"): what the running system offers of the hinge and
// reserved-region interfaces, for the developers. Stateless; it never fails: what is missing
// shows as null or as an empty list.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_fwd.h"
#include "platform/object_runtime.h"

namespace foldable::native {

class FoldableDiagnostics {
 public:
  FoldableDiagnostics() = delete;

  static constexpr std::array<std::string_view, 6> classesOfInterest = {
      "UIHingeInteraction", "UIHingeInteractionDelegate", "UIHinge", "UIHingeState", "UIViewReservedRegion",
      "UIReservedRegion"};

  static core::Json dump();
  // The methods the class itself implements; class methods from its metaclass.
  static std::vector<std::string> methodNames(const platform::objc::Class* cls, bool classMethods);
  static std::vector<std::string> protocolNames(const platform::objc::Class* cls);
  // Required, then optional instance methods: "selector  types".
  static std::vector<std::string> protocolMethodNames(const platform::objc::Protocol* protocol);
};

}  // namespace foldable::native
