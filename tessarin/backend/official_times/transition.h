#pragma once
// What a transition of an official-times state machine answers: the next state with the effects
// its owner carries out in order, or a refusal that leaves the state as it was. A transition
// never throws.

#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace tessarin {

template <class State, class Effect>
struct Moved {
  State next;
  std::vector<Effect> effects;
  bool operator==(const Moved&) const = default;
};

struct Rejected {
  std::string reason;
  bool operator==(const Rejected&) const = default;
};

template <class State, class Effect>
using Transition = std::variant<Moved<State, Effect>, Rejected>;

}  // namespace tessarin
