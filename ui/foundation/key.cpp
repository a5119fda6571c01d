/*
 * Implements keys as handles to shared, type-specific implementations that decide equality,
 * hashing and text. Value keys compare contents, object and unique keys compare an address, and a
 * global key equals only itself. A global key also records the element currently holding it:
 * registration fills that slot, lookups read it, and unregistration clears it.
 */
#include "ui/foundation/key.h"
#include "ui/foundation/same_type.h"

#include <cstdio>

#include "core/errors.h"

namespace ui {

namespace detail {
std::string keyValueText(const std::string& v) { return "'" + v + "'"; }
std::string keyValueText(long long v) { return std::to_string(v); }
std::string keyValueText(double v) {
  char buf[32];
  // Gives six significant digits, so close but unequal values can print alike; the text is not a
  // substitute for comparing keys.
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}
}  // namespace detail

Key::Key(const char* text) : Key(std::string(text)) {}
Key::Key(std::string text) : impl_(std::make_shared<detail::ValueKeyImpl<std::string>>(std::move(text))) {}

bool Key::operator==(const Key& o) const {
  // Covers copies of one key, which share an implementation, and two empty keys.
  if (impl_ == o.impl_) return true;
  if (!impl_ || !o.impl_) return false;
  // Must come before equals(), whose implementations downcast their argument without checking its
  // type.
  if (!sameType(*impl_, *o.impl_)) return false;
  return impl_->equals(*o.impl_);
}

namespace {

struct IdentityKeyImpl : KeyImpl {
  explicit IdentityKeyImpl(const void* p, const char* kind) : identity(p), kind(kind) {}
  bool equals(const KeyImpl& o) const override { return static_cast<const IdentityKeyImpl&>(o).identity == identity; }
  size_t hash() const override { return std::hash<const void*>{}(identity); }
  std::string toString() const override {
    char buf[48];
    std::snprintf(buf, sizeof buf, "[%s %p]", kind, identity);
    return buf;
  }
  const void* identity;
  // Not copied, so it must outlive the key; the constructors here pass string literals.
  const char* kind;
};

struct ObjectKeyImpl final : IdentityKeyImpl {
  using IdentityKeyImpl::IdentityKeyImpl;
};
struct UniqueKeyImpl final : IdentityKeyImpl {
  // Its own address is the identity, distinct for as long as any copy of the key keeps the
  // implementation alive.
  UniqueKeyImpl() : IdentityKeyImpl(this, "#") {}
};

struct GlobalKeyImpl final : KeyImpl {
  bool equals(const KeyImpl& o) const override { return &o == this; }
  size_t hash() const override { return std::hash<const void*>{}(this); }
  std::string toString() const override {
    char buf[48];
    std::snprintf(buf, sizeof buf, "[GlobalKey %p]", static_cast<const void*>(this));
    return buf;
  }
  // Mutable because keys expose their implementation as const, yet registration has to update it.
  mutable Element* element = nullptr;
};

const GlobalKeyImpl* globalImpl(const Key& k) { return dynamic_cast<const GlobalKeyImpl*>(k.impl()); }

}  // namespace

ObjectKey::ObjectKey(const void* identity) : Key(std::make_shared<ObjectKeyImpl>(identity, "ObjectKey")) {}
UniqueKey::UniqueKey() : Key(std::make_shared<UniqueKeyImpl>()) {}
GlobalKeyBase::GlobalKeyBase() : Key(std::make_shared<GlobalKeyImpl>()) {}

Element* GlobalKeyBase::currentElement() const { return globalImpl(*this)->element; }

void GlobalKeyBase::registerElement(const Key& key, Element* element) {
  auto* g = globalImpl(key);
  if (!g) return;
  // Registering the same element again is harmless; a second element under the same key throws and
  // leaves the first in place.
  if (g->element && g->element != element) {
    throw core::StateError("Duplicate GlobalKey detected in widget tree: " + key.toString());
  }
  g->element = element;
}

void GlobalKeyBase::unregisterElement(const Key& key, Element* element) {
  auto* g = globalImpl(key);
  // Clears the slot only for its present holder, so a late call from an earlier element cannot
  // drop its successor's registration.
  if (g && g->element == element) g->element = nullptr;
}

bool GlobalKeyBase::isGlobal(const Key& key) { return globalImpl(key) != nullptr; }
Element* GlobalKeyBase::elementOf(const Key& key) {
  auto* g = globalImpl(key);
  return g ? g->element : nullptr;
}

}  // namespace ui
