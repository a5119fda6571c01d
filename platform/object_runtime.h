#pragma once
// The phone toolkit's object runtime, as the native plug-ins reach it: classes found by name at
// run time, their metaclasses, own methods (an implementation and a type encoding each),
// declared properties and adopted protocols; protocols with required and optional method
// descriptions; interned selectors; objects with key reads and weak references; boxed numbers
// and rectangles, lists and blocks. A plug-in that may run on a system without some interface
// looks it up here by name and uses it only when it is there.
//
// - Classes are registered once, by name, with their superclass; every list (methods,
//   properties, protocols, descriptions) keeps registration order. Registering a class also
//   makes its metaclass, which holds the class methods: object_getClass(a class) is its
//   metaclass.
// - An object's class is a strong reference, so an object outlives a reset of the registry.
// - Sending a selector nothing answers throws core::StateError: callers ask first
//   (respondsToSelector, class_respondsToSelector), as on the phone.
// - The registry takes a lock: lookups may come from other threads. Classes are built (methods,
//   properties added) before other threads use them.
//
// The base classes ("NSObject" with "alloc" and "init", "NSNumber", "NSValue", "NSArray",
// "NSBlock", and the toolkit's, object_views.h) are always registered; ObjectRuntime::reset
// goes back to them. The system's optional interfaces are the host's to add (foldable_host.h).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

namespace objc {

class Object;
class Class;
class Protocol;
using Id = std::shared_ptr<Object>;
using WeakId = std::weak_ptr<Object>;
using ClassRef = std::shared_ptr<Class>;
using ProtocolRef = std::shared_ptr<Protocol>;

// A method name, interned for the process and compared by identity.
class Selector {
 public:
  Selector() = default;  // the null selector
  const std::string& name() const;
  explicit operator bool() const { return name_ != nullptr; }
  bool operator==(const Selector& o) const { return name_ == o.name_; }

 private:
  friend Selector NSSelectorFromString(std::string_view name);
  explicit Selector(const std::string* name) : name_(name) {}
  const std::string* name_ = nullptr;
};

// What a message send gives: nothing, an object, or a plain number (a method whose result is a
// scalar, which is not an object).
class Value {
 public:
  Value() = default;
  Value(std::nullptr_t) {}
  Value(Id object) : object_(std::move(object)) {}
  template <class T, class = std::enable_if_t<std::is_convertible_v<T*, Object*>>>
  Value(std::shared_ptr<T> object) : object_(std::move(object)) {}
  Value(double scalar) : scalar_(scalar) {}
  Value(int scalar) : scalar_(scalar) {}

  bool isNil() const { return !object_ && !scalar_; }
  const Id& object() const { return object_; }  // null unless an object
  std::optional<double> scalar() const { return scalar_; }

 private:
  Id object_;
  std::optional<double> scalar_;
};

// A method's implementation: the receiver, the selector it was sent and the arguments.
using Imp = std::function<Value(const Id& self, Selector cmd, std::span<const Value> args)>;

struct Method {
  Selector name;
  Imp imp;
  std::string types;  // the type encoding, "@24@0:8@16"
};

struct Property {
  std::string name;
  std::string attributes;  // "T@,R"
};

struct MethodDescription {
  Selector name;  // null in a description without a selector
  std::string types;
};

class Object : public std::enable_shared_from_this<Object> {
 public:
  explicit Object(ClassRef isa);
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Null only for a metaclass (whose own class this runtime does not model).
  const ClassRef& isa() const { return isa_; }

  // The values a key read finds when no method of the key's name answers: what the object
  // was made with. nullptr removes the key.
  void setStoredValue(std::string_view key, Id value);
  Id storedValue(std::string_view key) const;

 private:
  ClassRef isa_;
  std::vector<std::pair<std::string, Id>> stored_;
};

class Class : public Object {
 public:
  // Made by ObjectRuntime::registerClass.
  Class(ClassRef metaclass, std::string name, ClassRef superclass, bool isMeta);

  const std::string& name() const { return name_; }
  const ClassRef& superclass() const { return superclass_; }
  bool isMetaclass() const { return isMeta_; }
  // The class's metaclass; null for a metaclass.
  const ClassRef& metaclass() const { return isa(); }

  // An instance method (on a metaclass: a class method). An own method of that name is replaced.
  void addMethod(Selector name, Imp imp, std::string types);
  void addProperty(std::string name, std::string attributes = "");
  void addProtocol(ProtocolRef protocol);

  const std::vector<Method>& methods() const { return methods_; }  // own, in registration order
  const std::vector<Property>& properties() const { return properties_; }
  const std::vector<ProtocolRef>& protocols() const { return protocols_; }

  // The own method or the nearest inherited one of that name.
  const Method* findMethod(Selector name) const;
  bool isSubclassOf(const Class& other) const;  // itself included

  // What "alloc" makes for this class: the nearest maker up the chain, a plain object by default.
  using InstanceMaker = std::function<Id(ClassRef cls)>;
  void setInstanceMaker(InstanceMaker maker) { maker_ = std::move(maker); }
  Id makeInstance();

 private:
  std::string name_;
  ClassRef superclass_;
  bool isMeta_;
  std::vector<Method> methods_;
  std::vector<Property> properties_;
  std::vector<ProtocolRef> protocols_;
  InstanceMaker maker_;
};

class Protocol {
 public:
  explicit Protocol(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  // An instance method description; `required` false for an optional one.
  void addMethodDescription(Selector name, std::string types, bool required);
  // The protocols this one adopts.
  void addProtocol(ProtocolRef protocol);

  const std::vector<MethodDescription>& methodDescriptions(bool required) const {
    return required ? required_ : optional_;
  }
  // This protocol or one it adopts, at any depth.
  bool incorporates(const Protocol& other) const;

 private:
  std::string name_;
  std::vector<MethodDescription> required_, optional_;
  std::vector<ProtocolRef> adopted_;
};

// A boxed number ("NSNumber").
class Number : public Object {
 public:
  Number(ClassRef cls, double value) : Object(std::move(cls)), value_(value) {}
  static std::shared_ptr<Number> make(double value);
  double doubleValue() const { return value_; }
  int64_t integerValue() const;  // truncated toward zero, clamped to the 64-bit range
  bool boolValue() const { return value_ != 0; }

 private:
  double value_;
};

// A rectangle in points: origin and size.
struct Rect {
  double x = 0, y = 0, width = 0, height = 0;
  bool operator==(const Rect&) const = default;
};

// A boxed rectangle ("NSValue").
class BoxedRect : public Object {
 public:
  BoxedRect(ClassRef cls, Rect rect) : Object(std::move(cls)), rect_(rect) {}
  static std::shared_ptr<BoxedRect> make(Rect rect);
  Rect rectValue() const { return rect_; }

 private:
  Rect rect_;
};

// A list of objects ("NSArray").
class Array : public Object {
 public:
  Array(ClassRef cls, std::vector<Id> items) : Object(std::move(cls)), items_(std::move(items)) {}
  static std::shared_ptr<Array> make(std::vector<Id> items);
  const std::vector<Id>& items() const { return items_; }

 private:
  std::vector<Id> items_;
};

// A block: a callable object ("NSBlock"). The system calls it with its arguments.
class Block : public Object {
 public:
  using Body = std::function<Value(std::span<const Value> args)>;
  Block(ClassRef cls, Body body) : Object(std::move(cls)), body_(std::move(body)) {}
  static std::shared_ptr<Block> make(Body body);
  Value invoke(std::span<const Value> args) const { return body_ ? body_(args) : Value(); }

 private:
  Body body_;
};

// The runtime's functions, under the platform's names. Each gives null, false or an empty list
// for what is not there; none throws.
ClassRef NSClassFromString(std::string_view name);
Selector NSSelectorFromString(std::string_view name);  // null for an empty name
std::string NSStringFromSelector(Selector selector);
ProtocolRef NSProtocolFromString(std::string_view name);
ClassRef object_getClass(const Id& object);  // for a class: its metaclass
const Property* class_getProperty(const Class* cls, std::string_view name);  // inherited ones too
std::vector<Property> class_copyPropertyList(const Class* cls);              // own only
const std::string& property_getName(const Property& property);
std::vector<Method> class_copyMethodList(const Class* cls);  // own only
Selector method_getName(const Method& method);
Imp class_getMethodImplementation(const Class* cls, Selector selector);  // empty when none
bool class_respondsToSelector(const Class* cls, Selector selector);
bool class_conformsToProtocol(const Class* cls, const Protocol* protocol);  // superclasses too
std::vector<ProtocolRef> class_copyProtocolList(const Class* cls);  // own only
const std::string& protocol_getName(const Protocol& protocol);
std::vector<MethodDescription> protocol_copyMethodDescriptionList(const Protocol* protocol, bool required,
                                                                  bool instanceMethods);

// Messages every object answers.
bool respondsToSelector(const Id& object, Selector selector);
bool instancesRespondToSelector(const Class& cls, Selector selector);
// A getter method of the key's name when the object answers one (a scalar result boxed as a
// number), else the stored value, else null.
Id valueForKey(const Id& object, std::string_view key);
// Sends `selector` with `args`; throws core::StateError when the receiver does not answer it.
Value msgSend(const Id& receiver, Selector selector, std::span<const Value> args = {});
inline Value performSelector(const Id& receiver, Selector selector) { return msgSend(receiver, selector); }

}  // namespace objc

class ObjectRuntime {
 public:
  static ObjectRuntime& instance();

  // A class below `superclass` (null: a root class) with its metaclass, registered under
  // `name`. Throws core::StateError when the name is taken.
  objc::ClassRef registerClass(std::string name, objc::ClassRef superclass);
  // The class of that name, registered below `superclass` when there is none yet.
  objc::ClassRef classOrRegister(const std::string& name, objc::ClassRef superclass);
  objc::ClassRef classNamed(std::string_view name) const;
  // The class of that name, which must be registered (a base class); throws core::StateError.
  objc::ClassRef requireClass(std::string_view name) const;

  objc::ProtocolRef registerProtocol(std::string name);  // the existing one when taken
  objc::ProtocolRef protocolNamed(std::string_view name) const;

  // Back to the base classes only. Tests call it between cases.
  void reset();

 private:
  ObjectRuntime();
  void registerBaseClasses();

  mutable std::mutex mutex_;
  std::map<std::string, objc::ClassRef, std::less<>> classes_;
  std::map<std::string, objc::ProtocolRef, std::less<>> protocols_;
};

}  // namespace platform
