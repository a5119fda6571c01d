#pragma once

#include <typeinfo>

namespace ui {

// True when both objects have the same dynamic type. Takes references so that typeid never
// sees an expression with side effects (a dereference inside typeid is evaluated).
template <class A, class B>
bool sameType(const A& a, const B& b) {
  return typeid(a) == typeid(b);
}

}  // namespace ui
