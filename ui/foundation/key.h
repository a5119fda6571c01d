#pragma once
// Keys tell the element tree which old element a new widget continues: widgets of one type
// with equal keys (or both without one) are the same thing. Value keys compare by value,
// object keys by identity, unique keys only to themselves, and a global key names one
// element in the whole tree, through which its state and context can be reached.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

namespace ui {

class Element;
class BuildContext;
class StateBase;
class Widget;

struct KeyImpl {
  virtual ~KeyImpl() = default;
  // Called only with an impl of the same dynamic type.
  virtual bool equals(const KeyImpl& other) const = 0;
  virtual size_t hash() const = 0;
  virtual std::string toString() const = 0;
};

class Key {
 public:
  Key() = default;
  // A value key of a text: Key("zandrel-bootstrap-splash").
  Key(const char* text);
  Key(std::string text);

  bool isNull() const { return impl_ == nullptr; }
  explicit operator bool() const { return impl_ != nullptr; }
  bool operator==(const Key& o) const;
  size_t hash() const { return impl_ ? impl_->hash() : 0; }
  std::string toString() const { return impl_ ? impl_->toString() : "null"; }
  const KeyImpl* impl() const { return impl_.get(); }

 protected:
  explicit Key(std::shared_ptr<const KeyImpl> impl) : impl_(std::move(impl)) {}
  std::shared_ptr<const KeyImpl> impl_;
};

namespace detail {
std::string keyValueText(const std::string& v);
std::string keyValueText(long long v);
std::string keyValueText(double v);
template <class T>
std::string keyValueText(const T&) { return "…"; }

template <class T>
struct ValueKeyImpl final : KeyImpl {
  explicit ValueKeyImpl(T v) : value(std::move(v)) {}
  bool equals(const KeyImpl& o) const override { return static_cast<const ValueKeyImpl&>(o).value == value; }
  size_t hash() const override { return std::hash<T>{}(value); }
  std::string toString() const override {
    if constexpr (std::is_integral_v<T>) {
      return "[" + keyValueText((long long)value) + "]";
    } else if constexpr (std::is_floating_point_v<T>) {
      return "[" + keyValueText(double(value)) + "]";
    } else {
      return "[" + keyValueText(value) + "]";
    }
  }
  T value{};
};
}  // namespace detail

template <class T>
class ValueKey : public Key {
 public:
  explicit ValueKey(T value) : Key(std::make_shared<detail::ValueKeyImpl<T>>(std::move(value))) {}
};
ValueKey(const char*) -> ValueKey<std::string>;

// Equal only for the same object (by address).
class ObjectKey : public Key {
 public:
  explicit ObjectKey(const void* identity);
};

// Equal only to itself (and its copies).
class UniqueKey : public Key {
 public:
  UniqueKey();
};

// Names one element of the tree. Copies share the identity.
class GlobalKeyBase : public Key {
 public:
  GlobalKeyBase();
  // Null while no mounted element carries the key.
  Element* currentElement() const;
  BuildContext* currentContext() const;
  const Widget* currentWidget() const;
  StateBase* currentStateBase() const;

  // Element bookkeeping.
  static void registerElement(const Key& key, Element* element);
  static void unregisterElement(const Key& key, Element* element);
  static bool isGlobal(const Key& key);
  static Element* elementOf(const Key& key);
};

template <class S = StateBase>
class GlobalKey : public GlobalKeyBase {
 public:
  S* currentState() const { return dynamic_cast<S*>(currentStateBase()); }
};

struct KeyHash {
  size_t operator()(const Key& k) const { return k.hash(); }
};

}  // namespace ui
