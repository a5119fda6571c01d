#pragma once
// The plug-in's run-time lookups: classes, selectors, properties and values reached by name
// through the platform's object runtime, so the system's hinge and region interfaces are used
// only where the running system has them. Each gives an absent result (null, none or an empty
// list) where something is missing; none fails.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object_runtime.h"

namespace foldable::native {

class ObjCRuntimeSupport {
 public:
  ObjCRuntimeSupport() = delete;

  // The object a class-level selector gives (`className`'s metaclass must answer it).
  static platform::objc::Id classObject(std::string_view className, std::string_view selectorName);
  // A new instance of `className`: its metaclass's "alloc", then the initialiser with `argument`.
  static platform::objc::Id makeObject(std::string_view className, std::string_view initializer,
                                       const platform::objc::Value& argument);
  // The value at a key path, read part by part ("a.b"; empty parts dropped). Each part must be
  // a declared property of the current object's class or a selector the object answers.
  static platform::objc::Id value(const platform::objc::Id& object, std::string_view keyPath);
  // The boolean of the first key that gives a number (the runtime's `bool`; that name is taken
  // in C++).
  static std::optional<bool> boolFor(const platform::objc::Id& object, std::initializer_list<std::string_view> keys);
  // The names of the properties the class itself declares, in the runtime's order.
  static std::vector<std::string> propertyNames(const platform::objc::Class* cls);
  // The class's own instance methods whose names contain `search`, ignoring letter case.
  static std::vector<std::string> discoverSelectors(const platform::objc::Class* cls, std::string_view search);
};

}  // namespace foldable::native
