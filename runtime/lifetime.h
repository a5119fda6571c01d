#pragma once
// Lifetime: the token of an owner that a callback may outlive. The owner keeps one as a member;
// a callback handed to something that may call it after the owner is gone (a frame callback, a
// detached timer, a listener round, a plug-in's answer) captures token() and does nothing once it
// has expired. It expires when the Lifetime is destroyed with its owner, or at end() for an owner
// that means an earlier moment; never by itself.
//
// Work the owner starts on the loop and can hand over (timers, subscriptions, coroutines) goes to
// a Scope (runtime/scope.h) instead, which cancels it; a Lifetime only lets a late call see that
// it is late. Not thread-safe: owner and callbacks live on one loop.

#include <memory>

namespace runtime {

class Lifetime {
 public:
  Lifetime() = default;
  // A copied owner is another owner: its token is its own, and the source's stays the source's.
  Lifetime(const Lifetime&) : Lifetime() {}
  Lifetime& operator=(const Lifetime&) { return *this; }

  // Expires at end() or with this Lifetime.
  std::weak_ptr<void> token() const { return alive_; }

  // The tokens given so far expire now.
  void end() { alive_.reset(); }
  // A fresh start: the tokens given so far expire, those given from now on are live.
  void renew() { alive_ = std::make_shared<char>(0); }

 private:
  std::shared_ptr<char> alive_ = std::make_shared<char>(0);
};

}  // namespace runtime
