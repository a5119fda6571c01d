#include "platform/object_runtime.h"

#include <cmath>
#include <unordered_set>

#include "core/errors.h"
#include "platform/object_views.h"

namespace platform {
namespace objc {

namespace {

struct Interned {
  std::mutex mutex;
  std::unordered_set<std::string> names;  // nodes never move: selectors keep pointers into them
};

Interned& interned() {
  static auto* i = new Interned;  // selectors may be used until the process ends
  return *i;
}

const std::string& emptyName() {
  static const std::string empty;
  return empty;
}

}  // namespace

const std::string& Selector::name() const { return name_ ? *name_ : emptyName(); }

Object::Object(ClassRef isa) : isa_(std::move(isa)) {}
Object::~Object() = default;

void Object::setStoredValue(std::string_view key, Id value) {
  for (auto it = stored_.begin(); it != stored_.end(); ++it) {
    if (it->first == key) {
      if (value) {
        it->second = std::move(value);
      } else {
        stored_.erase(it);
      }
      return;
    }
  }
  if (value) stored_.emplace_back(std::string(key), std::move(value));
}

Id Object::storedValue(std::string_view key) const {
  for (const auto& [k, v] : stored_) {
    if (k == key) return v;
  }
  return nullptr;
}

Class::Class(ClassRef metaclass, std::string name, ClassRef superclass, bool isMeta)
    : Object(std::move(metaclass)), name_(std::move(name)), superclass_(std::move(superclass)), isMeta_(isMeta) {}

void Class::addMethod(Selector name, Imp imp, std::string types) {
  for (auto& m : methods_) {
    if (m.name == name) {
      m.imp = std::move(imp);
      m.types = std::move(types);
      return;
    }
  }
  methods_.push_back({name, std::move(imp), std::move(types)});
}

void Class::addProperty(std::string name, std::string attributes) {
  properties_.push_back({std::move(name), std::move(attributes)});
}

void Class::addProtocol(ProtocolRef protocol) {
  if (protocol) protocols_.push_back(std::move(protocol));
}

const Method* Class::findMethod(Selector name) const {
  for (const Class* c = this; c; c = c->superclass_.get()) {
    for (const auto& m : c->methods_) {
      if (m.name == name) return &m;
    }
  }
  return nullptr;
}

bool Class::isSubclassOf(const Class& other) const {
  for (const Class* c = this; c; c = c->superclass_.get()) {
    if (c == &other) return true;
  }
  return false;
}

Id Class::makeInstance() {
  for (Class* c = this; c; c = c->superclass_.get()) {
    if (c->maker_) return c->maker_(std::static_pointer_cast<Class>(shared_from_this()));
  }
  return std::make_shared<Object>(std::static_pointer_cast<Class>(shared_from_this()));
}

void Protocol::addMethodDescription(Selector name, std::string types, bool required) {
  (required ? required_ : optional_).push_back({name, std::move(types)});
}

void Protocol::addProtocol(ProtocolRef protocol) {
  if (protocol) adopted_.push_back(std::move(protocol));
}

bool Protocol::incorporates(const Protocol& other) const {
  if (this == &other) return true;
  for (const auto& p : adopted_) {
    if (p->incorporates(other)) return true;
  }
  return false;
}

int64_t Number::integerValue() const {
  if (std::isnan(value_)) return 0;
  if (value_ >= 9.2e18) return INT64_MAX;
  if (value_ <= -9.2e18) return INT64_MIN;
  return static_cast<int64_t>(value_);
}

std::shared_ptr<Number> Number::make(double value) {
  return std::make_shared<Number>(ObjectRuntime::instance().requireClass("NSNumber"), value);
}

std::shared_ptr<BoxedRect> BoxedRect::make(Rect rect) {
  return std::make_shared<BoxedRect>(ObjectRuntime::instance().requireClass("NSValue"), rect);
}

std::shared_ptr<Array> Array::make(std::vector<Id> items) {
  return std::make_shared<Array>(ObjectRuntime::instance().requireClass("NSArray"), std::move(items));
}

std::shared_ptr<Block> Block::make(Body body) {
  return std::make_shared<Block>(ObjectRuntime::instance().requireClass("NSBlock"), std::move(body));
}

ClassRef NSClassFromString(std::string_view name) { return ObjectRuntime::instance().classNamed(name); }

Selector NSSelectorFromString(std::string_view name) {
  if (name.empty()) return Selector();
  auto& i = interned();
  std::lock_guard lock(i.mutex);
  return Selector(&*i.names.emplace(name).first);
}

std::string NSStringFromSelector(Selector selector) { return selector.name(); }

ProtocolRef NSProtocolFromString(std::string_view name) { return ObjectRuntime::instance().protocolNamed(name); }

ClassRef object_getClass(const Id& object) { return object ? object->isa() : nullptr; }

const Property* class_getProperty(const Class* cls, std::string_view name) {
  for (const Class* c = cls; c; c = c->superclass().get()) {
    for (const auto& p : c->properties()) {
      if (p.name == name) return &p;
    }
  }
  return nullptr;
}

std::vector<Property> class_copyPropertyList(const Class* cls) { return cls ? cls->properties() : std::vector<Property>{}; }

const std::string& property_getName(const Property& property) { return property.name; }

std::vector<Method> class_copyMethodList(const Class* cls) { return cls ? cls->methods() : std::vector<Method>{}; }

Selector method_getName(const Method& method) { return method.name; }

Imp class_getMethodImplementation(const Class* cls, Selector selector) {
  const Method* m = cls && selector ? cls->findMethod(selector) : nullptr;
  return m ? m->imp : Imp();
}

bool class_respondsToSelector(const Class* cls, Selector selector) {
  return cls && selector && cls->findMethod(selector) != nullptr;
}

bool class_conformsToProtocol(const Class* cls, const Protocol* protocol) {
  if (!protocol) return false;
  for (const Class* c = cls; c; c = c->superclass().get()) {
    for (const auto& p : c->protocols()) {
      if (p->incorporates(*protocol)) return true;
    }
  }
  return false;
}

std::vector<ProtocolRef> class_copyProtocolList(const Class* cls) {
  return cls ? cls->protocols() : std::vector<ProtocolRef>{};
}

const std::string& protocol_getName(const Protocol& protocol) { return protocol.name(); }

std::vector<MethodDescription> protocol_copyMethodDescriptionList(const Protocol* protocol, bool required,
                                                                  bool instanceMethods) {
  // Class-method descriptions are not modelled: no interface here declares one.
  if (!protocol || !instanceMethods) return {};
  return protocol->methodDescriptions(required);
}

bool respondsToSelector(const Id& object, Selector selector) {
  return class_respondsToSelector(object_getClass(object).get(), selector);
}

bool instancesRespondToSelector(const Class& cls, Selector selector) { return class_respondsToSelector(&cls, selector); }

Id valueForKey(const Id& object, std::string_view key) {
  if (!object || key.empty()) return nullptr;
  Selector getter = NSSelectorFromString(key);
  if (const Class* cls = object->isa().get(); cls) {
    if (const Method* m = cls->findMethod(getter); m && m->imp) {
      Value v = m->imp(object, getter, {});
      if (v.object()) return v.object();
      if (v.scalar()) return Number::make(*v.scalar());
      return nullptr;
    }
  }
  return object->storedValue(key);
}

Value msgSend(const Id& receiver, Selector selector, std::span<const Value> args) {
  const Class* cls = object_getClass(receiver).get();
  const Method* m = cls && selector ? cls->findMethod(selector) : nullptr;
  if (!m || !m->imp) {
    throw core::StateError("unrecognized selector " + selector.name() + " sent to " +
                           (cls ? (cls->isMetaclass() ? "class " : "an instance of ") + cls->name() : "nil"));
  }
  return m->imp(receiver, selector, args);
}

}  // namespace objc

ObjectRuntime& ObjectRuntime::instance() {
  static ObjectRuntime runtime;
  return runtime;
}

ObjectRuntime::ObjectRuntime() { registerBaseClasses(); }

objc::ClassRef ObjectRuntime::registerClass(std::string name, objc::ClassRef superclass) {
  std::lock_guard lock(mutex_);
  if (classes_.count(name)) throw core::StateError("the class " + name + " is already registered");
  auto meta = std::make_shared<objc::Class>(nullptr, name, superclass ? superclass->metaclass() : nullptr, true);
  auto cls = std::make_shared<objc::Class>(meta, name, std::move(superclass), false);
  classes_.emplace(std::move(name), cls);
  return cls;
}

objc::ClassRef ObjectRuntime::classOrRegister(const std::string& name, objc::ClassRef superclass) {
  if (auto existing = classNamed(name)) return existing;
  return registerClass(name, std::move(superclass));
}

objc::ClassRef ObjectRuntime::classNamed(std::string_view name) const {
  std::lock_guard lock(mutex_);
  auto it = classes_.find(name);
  return it == classes_.end() ? nullptr : it->second;
}

objc::ClassRef ObjectRuntime::requireClass(std::string_view name) const {
  auto cls = classNamed(name);
  if (!cls) throw core::StateError("the base class " + std::string(name) + " is not registered");
  return cls;
}

objc::ProtocolRef ObjectRuntime::registerProtocol(std::string name) {
  std::lock_guard lock(mutex_);
  auto it = protocols_.find(name);
  if (it != protocols_.end()) return it->second;
  auto p = std::make_shared<objc::Protocol>(name);
  protocols_.emplace(std::move(name), p);
  return p;
}

objc::ProtocolRef ObjectRuntime::protocolNamed(std::string_view name) const {
  std::lock_guard lock(mutex_);
  auto it = protocols_.find(name);
  return it == protocols_.end() ? nullptr : it->second;
}

void ObjectRuntime::reset() {
  {
    std::lock_guard lock(mutex_);
    classes_.clear();
    protocols_.clear();
  }
  registerBaseClasses();
}

void ObjectRuntime::registerBaseClasses() {
  using namespace objc;
  auto root = registerClass("NSObject", nullptr);
  registerProtocol("NSObject");
  root->addProtocol(protocolNamed("NSObject"));
  // "alloc" makes an uninitialised instance of the receiving class; "init" gives the receiver.
  root->metaclass()->addMethod(
      NSSelectorFromString("alloc"),
      [](const Id& self, Selector, std::span<const Value>) -> Value {
        auto cls = std::dynamic_pointer_cast<Class>(self);
        return cls ? cls->makeInstance() : nullptr;
      },
      "@16@0:8");
  root->addMethod(NSSelectorFromString("init"), [](const Id& self, Selector, std::span<const Value>) -> Value { return self; },
                  "@16@0:8");
  registerClass("NSNumber", root);
  registerClass("NSValue", root);
  registerClass("NSArray", root);
  registerClass("NSBlock", root);
  uikit::registerClasses(*this);
}

}  // namespace platform
