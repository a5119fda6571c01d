/*
 * Holds the current and the previous state and notifies listeners on a change. One table of names
 * serves both directions of the text conversion, so a new state needs its row there: without one
 * it would print as "detached" and could not be parsed.
 */
#include "platform/app_lifecycle.h"

#include <array>
#include <utility>

namespace platform {

namespace {

constexpr std::array<std::pair<AppLifecycleState, std::string_view>, 5> kNames{{
    {AppLifecycleState::resumed, "resumed"},
    {AppLifecycleState::inactive, "inactive"},
    {AppLifecycleState::hidden, "hidden"},
    {AppLifecycleState::paused, "paused"},
    {AppLifecycleState::detached, "detached"},
}};

}  // namespace

std::string_view toString(AppLifecycleState state) {
  for (const auto& [s, name] : kNames) {
    if (s == state) return name;
  }
  return "detached";
}

std::optional<AppLifecycleState> appLifecycleStateFromString(std::string_view text) {
  for (const auto& [s, name] : kNames) {
    if (name == text) return s;
  }
  return std::nullopt;
}

AppLifecycle::AppLifecycle() : notifier_(std::make_unique<runtime::ChangeNotifier>()) {}

AppLifecycle& AppLifecycle::instance() {
  static AppLifecycle lifecycle;
  return lifecycle;
}

void AppLifecycle::setState(AppLifecycleState state) {
  if (state_ == state) return;
  // Both fields are set before the notification, so listeners read the new pair: after resumed,
  // then inactive, previousState() is resumed.
  previous_ = state_;
  state_ = state;
  notifier_->notifyListeners();
}

void AppLifecycle::reset() {
  notifier_ = std::make_unique<runtime::ChangeNotifier>();
  state_.reset();
  previous_.reset();
}

}  // namespace platform
