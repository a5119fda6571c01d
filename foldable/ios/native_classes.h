#pragma once
// The plug-in's own classes in the object runtime, registered by name on first use (below
// "NSObject" unless said otherwise).

#include <string>

#include "platform/object_runtime.h"

namespace foldable::native {

inline platform::objc::ClassRef nativeClass(const std::string& name, std::string_view superclass = "NSObject") {
  auto& runtime = platform::ObjectRuntime::instance();
  return runtime.classOrRegister(name, runtime.requireClass(superclass));
}

}  // namespace foldable::native
