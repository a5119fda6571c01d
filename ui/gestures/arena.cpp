/*
 * Decides which of several members competing for a pointer gets it, and delivers pointer events to
 * registered routes. Members join through add; after close, a verdict or the sweep picks the
 * winner. An arena leaves the map before its winner is told, so later verdicts from callbacks find
 * nothing and do nothing. Members are raw pointers, and one still in an arena has to leave through
 * removeMember before it is destroyed.
 */
#include "ui/gestures/arena.h"

#include <algorithm>

#include "runtime/loop.h"
#include "ui/foundation/error_sink.h"

namespace ui {

void GestureArenaEntry::resolve(GestureDisposition d) {
  if (arena_) arena_->resolve(pointer_, member_, d);
}

GestureArenaEntry GestureArenaManager::add(int pointer, GestureArenaMember* member) {
  auto& a = arenas_[pointer];
  if (!a) a = std::make_shared<Arena>();
  a->members.push_back(member);
  return GestureArenaEntry(this, pointer, member);
}

void GestureArenaManager::close(int pointer) {
  auto it = arenas_.find(pointer);
  if (it == arenas_.end()) return;
  // The copy keeps the arena alive while tryToResolve erases its map entry.
  auto a = it->second;
  a->isOpen = false;
  tryToResolve(pointer, a);
}

void GestureArenaManager::sweep(int pointer) {
  auto it = arenas_.find(pointer);
  if (it == arenas_.end()) return;
  auto a = it->second;
  if (a->isHeld) {
    a->hasPendingSweep = true;
    return;
  }
  arenas_.erase(it);
  if (!a->members.empty()) {
    auto members = a->members;
    members.front()->acceptGesture(pointer);
    for (size_t i = 1; i < members.size(); ++i) members[i]->rejectGesture(pointer);
  }
}

void GestureArenaManager::hold(int pointer) {
  auto it = arenas_.find(pointer);
  if (it != arenas_.end()) it->second->isHeld = true;
}

void GestureArenaManager::release(int pointer) {
  auto it = arenas_.find(pointer);
  if (it == arenas_.end()) return;
  // Cleared first, or the sweep would only be postponed again.
  it->second->isHeld = false;
  if (it->second->hasPendingSweep) sweep(pointer);
}

void GestureArenaManager::resolve(int pointer, GestureArenaMember* member, GestureDisposition d) {
  auto it = arenas_.find(pointer);
  if (it == arenas_.end()) return;  // already resolved
  auto a = it->second;
  if (d == GestureDisposition::rejected) {
    auto m = std::find(a->members.begin(), a->members.end(), member);
    if (m == a->members.end()) return;
    a->members.erase(m);
    member->rejectGesture(pointer);
    // An open arena is not judged yet, since more members may join.
    if (!a->isOpen) tryToResolve(pointer, a);
  } else {
    if (a->isOpen) {
      // The first to accept while the arena is open is remembered and put forward at close; later
      // ones do not replace it.
      if (!a->eagerWinner) a->eagerWinner = member;
    } else {
      resolveInFavorOf(pointer, a, member);
    }
  }
}

void GestureArenaManager::removeMember(GestureArenaMember* member) {
  for (auto it = arenas_.begin(); it != arenas_.end();) {
    auto a = it->second;
    // No winner is chosen here: a member left alone waits for a later close, verdict or sweep.
    std::erase(a->members, member);
    if (a->eagerWinner == member) a->eagerWinner = nullptr;
    ++it;
  }
}

void GestureArenaManager::tryToResolve(int pointer, const std::shared_ptr<Arena>& a) {
  if (a->members.size() == 1) {
    // A lone member wins, after everything else in this event had its say.
    std::weak_ptr<Arena> weak = a;
    // The microtask may find the manager gone, the arena swept or a new arena under the same
    // pointer, and then does nothing.
    std::weak_ptr<void> alive = lifetime_.token();
    auto* loop = runtime::Loop::currentOrNull();
    auto resolveByDefault = [this, pointer, weak, alive] {
      auto a = weak.lock();
      if (!a || alive.expired()) return;
      auto it = arenas_.find(pointer);
      if (it == arenas_.end() || it->second != a) return;
      arenas_.erase(it);
      if (!a->members.empty()) a->members.front()->acceptGesture(pointer);
    };
    if (loop) {
      loop->scheduleMicrotask(std::move(resolveByDefault));
    } else {
      resolveByDefault();
    }
  } else if (a->members.empty()) {
    arenas_.erase(pointer);
  } else if (a->eagerWinner) {
    resolveInFavorOf(pointer, a, a->eagerWinner);
  }
}

void GestureArenaManager::resolveInFavorOf(int pointer, const std::shared_ptr<Arena>& a, GestureArenaMember* member) {
  arenas_.erase(pointer);
  auto members = a->members;
  // Losers hear first, so their cancel callbacks run before the winner starts.
  for (auto* m : members) {
    if (m != member) m->rejectGesture(pointer);
  }
  member->acceptGesture(pointer);
}

int PointerRouter::addRoute(int pointer, Route route) {
  int id = nextId_++;
  routes_[pointer].push_back({id, std::make_shared<Route>(std::move(route))});
  return id;
}

void PointerRouter::removeRoute(int pointer, int id) {
  auto it = routes_.find(pointer);
  if (it == routes_.end()) return;
  std::erase_if(it->second, [id](const Entry& e) { return e.id == id; });
  if (it->second.empty()) routes_.erase(it);
}

void PointerRouter::route(const PointerEvent& event) {
  auto it = routes_.find(event.pointer);
  if (it == routes_.end()) return;
  // Routes may add or remove routes while running. The copy keeps the iteration valid, and a route
  // added now misses this event. If the first of three removes the second, the third still runs.
  auto copy = it->second;
  for (auto& e : copy) {
    // Skip routes removed by an earlier one in this dispatch.
    auto now = routes_.find(event.pointer);
    if (now == routes_.end()) return;
    bool present = std::any_of(now->second.begin(), now->second.end(), [&](const Entry& x) { return x.id == e.id; });
    if (!present) continue;
    auto fn = e.fn;
    guarded("routing a pointer event", [&] { (*fn)(event); });
  }
}

}  // namespace ui
