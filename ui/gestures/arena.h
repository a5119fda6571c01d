#pragma once
// The gesture arena and the pointer router. Every recognizer interested in a pointer joins
// that pointer's arena; the arena closes after the down event. A member wins by accepting
// (or by being the last one left); when the pointer goes up the arena is swept and its first
// member wins, unless a member holds it open (a double tap waiting for its second tap).

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "runtime/lifetime.h"
#include "ui/foundation/geometry.h"
#include "ui/gestures/events.h"

namespace ui {

// Timings and distances of the platform's gestures.
inline constexpr double kTouchSlop = 18.0;
inline constexpr double kPanSlop = 36.0;
inline constexpr double kDoubleTapSlop = 100.0;
inline constexpr double kDoubleTapTouchSlop = kTouchSlop;
inline constexpr double kMinFlingVelocity = 50.0;
inline constexpr double kMaxFlingVelocity = 8000.0;
inline constexpr core::Duration kPressTimeout = core::Duration::milliseconds(100);
inline constexpr core::Duration kLongPressTimeout = core::Duration::milliseconds(500);
inline constexpr core::Duration kDoubleTapTimeout = core::Duration::milliseconds(300);
inline constexpr core::Duration kDoubleTapMinTime = core::Duration::milliseconds(40);

enum class GestureDisposition { accepted, rejected };

class GestureArenaMember {
 public:
  virtual ~GestureArenaMember() = default;
  virtual void acceptGesture(int pointer) = 0;
  virtual void rejectGesture(int pointer) = 0;
};

class GestureArenaManager;

class GestureArenaEntry {
 public:
  GestureArenaEntry() = default;
  GestureArenaEntry(GestureArenaManager* arena, int pointer, GestureArenaMember* member)
      : arena_(arena), pointer_(pointer), member_(member) {}
  void resolve(GestureDisposition disposition);

 private:
  GestureArenaManager* arena_ = nullptr;
  int pointer_ = 0;
  GestureArenaMember* member_ = nullptr;
};

class GestureArenaManager {
 public:
  GestureArenaEntry add(int pointer, GestureArenaMember* member);
  void close(int pointer);
  void sweep(int pointer);
  void hold(int pointer);
  void release(int pointer);
  void resolve(int pointer, GestureArenaMember* member, GestureDisposition disposition);
  // Drops a member from every arena without telling it (a recognizer being destroyed).
  void removeMember(GestureArenaMember* member);
  bool hasArena(int pointer) const { return arenas_.count(pointer) != 0; }

 private:
  struct Arena {
    std::vector<GestureArenaMember*> members{};
    bool isOpen = true;
    bool isHeld = false;
    bool hasPendingSweep = false;
    GestureArenaMember* eagerWinner = nullptr;
  };
  void tryToResolve(int pointer, const std::shared_ptr<Arena>& arena);
  void resolveInFavorOf(int pointer, const std::shared_ptr<Arena>& arena, GestureArenaMember* member);
  std::map<int, std::shared_ptr<Arena>> arenas_;
  runtime::Lifetime lifetime_;
};

// Sends the events of a pointer to everything tracking it, after the hit-test path.
class PointerRouter {
 public:
  using Route = std::function<void(const PointerEvent&)>;
  int addRoute(int pointer, Route route);
  void removeRoute(int pointer, int id);
  void route(const PointerEvent& event);

 private:
  struct Entry {
    int id{};
    std::shared_ptr<Route> fn{};
  };
  std::map<int, std::vector<Entry>> routes_;
  int nextId_ = 1;
};

}  // namespace ui
