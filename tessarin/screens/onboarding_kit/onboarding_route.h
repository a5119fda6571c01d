#pragma once
// The declarative design shared by the v8 and v9 onboarding flows: a constant route tree names
// the steps in order and wraps some in conditions on facts; for a set of facts it resolves to a
// flat list of waypoints, and next, back, resume and the progress position are read from that
// list. Each flow is an instance: its own step, fact and crossing enumerations, its own route
// constant and its own rules (a `Flow` type, see the v8 and v9 routes).
//
// A Flow gives:
//   Step, Fact, Crossing, ExitKind (enumerations), RouteFacts, SessionFacts;
//   static const std::vector<RouteNode<Flow>>& constant();
//   static bool value(Fact, const RouteFacts&);                 // the fact's value for resolution
//   static std::optional<bool> sessionVerdict(Fact, const SessionFacts&);  // absent: unknown
//   static const SessionFacts& session(const RouteFacts&);
//   static std::optional<Step> neverBackTo();              // a stop back never returns
//   static std::optional<Step> unrankedResume();           // what a step without a rank resumes at
//   (and for the engine: kFullScope, firstStep(), placeholder(), parse(text), wire(step))
// Routes are cheap and rebuilt from the facts at every decision; nothing caches one.

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/errors.h"

namespace tessarin::onboarding_route {

// The wire text of a step name: every capital becomes "_" and its lower case letter.
inline std::string snakeCase(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c >= 'A' && c <= 'Z') {
      out += '_';
      out += static_cast<char>(c - 'A' + 'a');
    } else {
      out += c;
    }
  }
  return out;
}

// A flow's step catalogue: the names in declaration order; the last one, `finalStep`, is "final".
template <class Step, std::size_t N>
class StepCatalogue {
 public:
  explicit StepCatalogue(const std::array<std::string_view, N>& names) : names_(names) {
    for (std::size_t i = 0; i < N; ++i) {
      wires_[i] = names[i] == "finalStep" ? std::string("final") : snakeCase(names[i]);
      byWire_.emplace(wires_[i], static_cast<Step>(i));
    }
  }
  static constexpr std::size_t size() { return N; }
  std::string_view name(Step s) const { return names_[static_cast<std::size_t>(s)]; }
  const std::string& wire(Step s) const { return wires_[static_cast<std::size_t>(s)]; }
  std::optional<Step> parse(std::optional<std::string_view> text) const {
    if (!text) return std::nullopt;
    auto it = byWire_.find(std::string(*text));
    if (it == byWire_.end()) return std::nullopt;
    return it->second;
  }
  Step at(std::size_t i) const { return static_cast<Step>(i); }
  // Every step in declaration order.
  std::vector<Step> all() const {
    std::vector<Step> out;
    for (std::size_t i = 0; i < N; ++i) out.push_back(static_cast<Step>(i));
    return out;
  }

 private:
  std::array<std::string_view, N> names_;
  std::array<std::string, N> wires_;
  std::map<std::string, Step> byWire_;
};

// Route nodes: waypoints stay in the resolved list (a step, a crossing, an exit); conditions
// vanish in resolution (If: nodes when the fact holds; Either: one list or the other).
template <class Flow>
struct RouteNode {
  enum class Kind { step, cross, exit, when, either };
  Kind kind = Kind::step;
  typename Flow::Step step{};
  typename Flow::Crossing crossing{};
  typename Flow::ExitKind exit{};
  typename Flow::Fact fact{};
  std::vector<RouteNode> whenTrue;
  std::vector<RouteNode> whenFalse;

  bool isWaypoint() const { return kind == Kind::step || kind == Kind::cross || kind == Kind::exit; }
};

template <class Flow>
RouteNode<Flow> S(typename Flow::Step s) {
  RouteNode<Flow> n;
  n.kind = RouteNode<Flow>::Kind::step;
  n.step = s;
  return n;
}
template <class Flow>
RouteNode<Flow> Cross(typename Flow::Crossing c) {
  RouteNode<Flow> n;
  n.kind = RouteNode<Flow>::Kind::cross;
  n.crossing = c;
  return n;
}
template <class Flow>
RouteNode<Flow> Exit(typename Flow::ExitKind k) {
  RouteNode<Flow> n;
  n.kind = RouteNode<Flow>::Kind::exit;
  n.exit = k;
  return n;
}
template <class Flow>
RouteNode<Flow> If(typename Flow::Fact f, std::vector<RouteNode<Flow>> nodes) {
  RouteNode<Flow> n;
  n.kind = RouteNode<Flow>::Kind::when;
  n.fact = f;
  n.whenTrue = std::move(nodes);
  return n;
}
template <class Flow>
RouteNode<Flow> Either(typename Flow::Fact f, std::vector<RouteNode<Flow>> a, std::vector<RouteNode<Flow>> b) {
  RouteNode<Flow> n;
  n.kind = RouteNode<Flow>::Kind::either;
  n.fact = f;
  n.whenTrue = std::move(a);
  n.whenFalse = std::move(b);
  return n;
}

// Where next leads: a stop or an exit.
template <class Flow>
struct Destination {
  std::variant<typename Flow::Step, typename Flow::ExitKind> target;
  bool isStop() const { return target.index() == 0; }
  typename Flow::Step stop() const { return std::get<0>(target); }
  typename Flow::ExitKind exit() const { return std::get<1>(target); }
  bool operator==(const Destination&) const = default;
};

template <class Flow>
struct Advance {
  std::vector<typename Flow::Crossing> crossings;  // in route order
  Destination<Flow> destination;
  bool operator==(const Advance&) const = default;
};

template <class Flow>
class FlowRoute {
 public:
  using Step = typename Flow::Step;
  using Node = RouteNode<Flow>;

  explicit FlowRoute(const typename Flow::RouteFacts& facts) {
    resolve(Flow::constant(), facts);
    const auto& session = Flow::session(facts);
    std::set<Step> seen;
    stopsAllowedBy([&](typename Flow::Fact f) { return Flow::sessionVerdict(f, session); }, Flow::constant(), seen,
                   allowed_);
  }

  // Every step named anywhere in the constant, every branch walked, in order of first appearance.
  static const std::vector<Step>& canonicalOrder() {
    static const std::vector<Step> order = [] {
      std::vector<Step> out;
      std::set<Step> seen;
      stopsAllowedBy([](typename Flow::Fact) { return std::optional<bool>(); }, Flow::constant(), seen, out);
      return out;
    }();
    return order;
  }
  // The step's index in the canonical order; absent for a step the constant never names.
  static std::optional<int> rank(Step s) {
    static const std::map<Step, int> ranks = [] {
      std::map<Step, int> out;
      const auto& order = canonicalOrder();
      for (std::size_t i = 0; i < order.size(); ++i) out.emplace(order[i], static_cast<int>(i));
      return out;
    }();
    auto it = ranks.find(s);
    if (it == ranks.end()) return std::nullopt;
    return it->second;
  }

  Advance<Flow> advanceFrom(Step step) const {
    Advance<Flow> out{{}, {typename Flow::ExitKind{}}};
    for (std::size_t i = anchor(step) + 1; i < waypoints_.size(); ++i) {
      const Node& w = waypoints_[i];
      if (w.kind == Node::Kind::cross) {
        out.crossings.push_back(w.crossing);
      } else if (w.kind == Node::Kind::step) {
        out.destination.target = w.step;
        return out;
      } else {
        out.destination.target = w.exit;
        return out;
      }
    }
    throw core::StateError("the route must end with an exit");
  }

  std::optional<Step> previousStop(Step step) const {
    const int r = rankOf(step);
    std::optional<Step> out;
    for (const Node& w : waypoints_) {
      if (w.kind != Node::Kind::step || *rank(w.step) >= r) continue;
      if (Flow::neverBackTo() && w.step == *Flow::neverBackTo()) continue;
      out = w.step;
    }
    return out;
  }

  Step resumeAt(Step step) const {
    if (!rank(step)) {
      if (auto fallback = Flow::unrankedResume()) step = *fallback;
    }
    const Node& w = waypoints_[anchor(step)];
    if (w.kind == Node::Kind::step) return w.step;
    return step;  // no stop at or before it: the route's first waypoint is a stop in both flows
  }

  // (position, total) over the allowed stops.
  std::pair<int, int> legacyPosition(Step step) const {
    const int r = rankOf(step);
    int position = 0;
    for (std::size_t i = 0; i < allowed_.size(); ++i) {
      if (*rank(allowed_[i]) <= r) position = static_cast<int>(i) + 1;
    }
    return {position, static_cast<int>(allowed_.size())};
  }

  // The steps of the resolved waypoints, in order (those after an exit included).
  std::vector<Step> stops() const {
    std::vector<Step> out;
    for (const Node& w : waypoints_) {
      if (w.kind == Node::Kind::step) out.push_back(w.step);
    }
    return out;
  }
  const std::vector<Step>& allowedStops() const { return allowed_; }
  const std::vector<Node>& waypoints() const { return waypoints_; }

 private:
  static int rankOf(Step s) {
    auto r = rank(s);
    if (!r) throw core::StateError("the step has no place on the route");
    return *r;
  }

  void resolve(const std::vector<Node>& nodes, const typename Flow::RouteFacts& facts) {
    for (const Node& n : nodes) {
      if (n.isWaypoint()) {
        waypoints_.push_back(n);
      } else if (Flow::value(n.fact, facts)) {
        resolve(n.whenTrue, facts);
      } else if (n.kind == Node::Kind::either) {
        resolve(n.whenFalse, facts);
      }
    }
  }

  template <class Verdict>
  static void stopsAllowedBy(const Verdict& verdict, const std::vector<Node>& nodes, std::set<Step>& seen,
                             std::vector<Step>& out) {
    for (const Node& n : nodes) {
      switch (n.kind) {
        case Node::Kind::step:
          if (seen.insert(n.step).second) out.push_back(n.step);
          break;
        case Node::Kind::when:
          if (verdict(n.fact) != std::optional<bool>(false)) stopsAllowedBy(verdict, n.whenTrue, seen, out);
          break;
        case Node::Kind::either: {
          const auto v = verdict(n.fact);
          if (v != std::optional<bool>(false)) stopsAllowedBy(verdict, n.whenTrue, seen, out);
          if (v != std::optional<bool>(true)) stopsAllowedBy(verdict, n.whenFalse, seen, out);
          break;
        }
        default:
          break;
      }
    }
  }

  // The index of the last stop whose rank is at or below the step's; 0 when there is none.
  std::size_t anchor(Step step) const {
    const int r = rankOf(step);
    std::size_t out = 0;
    for (std::size_t i = 0; i < waypoints_.size(); ++i) {
      if (waypoints_[i].kind == Node::Kind::step && *rank(waypoints_[i].step) <= r) out = i;
    }
    return out;
  }

  std::vector<Node> waypoints_;
  std::vector<Step> allowed_;
};

}  // namespace tessarin::onboarding_route
