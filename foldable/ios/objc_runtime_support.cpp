/*
 * Reaches classes, methods and values by name, testing that each exists before using it. Object
 * creation and class-level calls go through the metaclass, since class methods live there, while
 * value lookups walk a key path one object at a time. Callers therefore get an absent result to
 * branch on instead of a failed message send.
 */
#include "foldable/ios/objc_runtime_support.h"

#include <algorithm>

namespace foldable::native {

using namespace platform::objc;

namespace {

// Guards every `valueForKey` here, because key-value coding raises an exception for a key the
// object does not know.
bool readable(const Id& object, std::string_view key) {
  return class_getProperty(object_getClass(object).get(), key) != nullptr ||
         respondsToSelector(object, NSSelectorFromString(key));
}

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return out;
}

}  // namespace

Id ObjCRuntimeSupport::classObject(std::string_view className, std::string_view selectorName) {
  ClassRef cls = NSClassFromString(className);
  if (!cls) return nullptr;
  Selector selector = NSSelectorFromString(selectorName);
  // The class of a class object is its metaclass, so this asks whether the class itself answers
  // the selector, not its instances.
  if (!class_respondsToSelector(object_getClass(cls).get(), selector)) return nullptr;
  return performSelector(cls, selector).object();
}

Id ObjCRuntimeSupport::makeObject(std::string_view className, std::string_view initializer, const Value& argument) {
  ClassRef cls = NSClassFromString(className);
  if (!cls) return nullptr;
  Selector init = NSSelectorFromString(initializer);
  if (!instancesRespondToSelector(*cls, init)) return nullptr;
  ClassRef meta = object_getClass(cls);
  if (!meta) return nullptr;
  Selector allocSelector = NSSelectorFromString("alloc");
  Imp alloc = class_getMethodImplementation(meta.get(), allocSelector);
  if (!alloc) return nullptr;
  Id instance = alloc(cls, allocSelector, {}).object();
  if (!instance) return nullptr;
  Imp initImp = class_getMethodImplementation(cls.get(), init);
  if (!initImp) return nullptr;
  // The initialiser's result is returned, not `instance`, because an initialiser may give back a
  // different object or null.
  return initImp(instance, init, std::span(&argument, 1)).object();
}

Id ObjCRuntimeSupport::value(const Id& object, std::string_view keyPath) {
  std::vector<std::string_view> parts;
  // For "a..b" the first pass takes "a", the second finds nothing between the dots, the third
  // takes "b", and `start` becomes 5, past the size of 4, which ends the loop.
  for (size_t start = 0; start <= keyPath.size();) {
    size_t dot = keyPath.find('.', start);
    if (dot == std::string_view::npos) dot = keyPath.size();
    if (dot > start) parts.push_back(keyPath.substr(start, dot - start));
    start = dot + 1;
  }
  if (parts.empty()) return nullptr;
  Id current = object;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (!current || !readable(current, parts[i])) return nullptr;
    Id v = valueForKey(current, parts[i]);
    // A null at any step ends the walk, so a missing intermediate object and a missing final value
    // look the same to the caller.
    if (!v) return nullptr;
    if (i + 1 == parts.size()) return v;
    current = std::move(v);
  }
  return nullptr;
}

std::optional<bool> ObjCRuntimeSupport::boolFor(const Id& object, std::initializer_list<std::string_view> keys) {
  if (!object) return std::nullopt;
  for (std::string_view key : keys) {
    if (!readable(object, key)) continue;
    // A readable key whose value is not a number does not end the search; the next key is tried.
    if (auto number = std::dynamic_pointer_cast<Number>(valueForKey(object, key))) return number->boolValue();
  }
  return std::nullopt;
}

std::vector<std::string> ObjCRuntimeSupport::propertyNames(const Class* cls) {
  std::vector<std::string> names;
  for (const auto& p : class_copyPropertyList(cls)) names.push_back(property_getName(p));
  return names;
}

// Both sides are lowered, so "hinge" finds "initWithHingeAngle:"; the names returned keep their
// own case.
std::vector<std::string> ObjCRuntimeSupport::discoverSelectors(const Class* cls, std::string_view search) {
  std::vector<std::string> names;
  const std::string needle = lower(search);
  for (const auto& m : class_copyMethodList(cls)) {
    std::string name = NSStringFromSelector(method_getName(m));
    if (lower(name).find(needle) != std::string::npos) names.push_back(std::move(name));
  }
  return names;
}

}  // namespace foldable::native
