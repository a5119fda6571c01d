/*
 * Calls registered listeners with a date, prayer and status, and logs what a listener throws
 * instead of passing it on. The list is thread-local, so add and notify must run on the same
 * thread to meet.
 */
#include "tessarin/repositories/tracker_repository.h"

#include <exception>
#include <utility>

#include "tessarin/utils/zandrel_logger.h"

namespace tessarin {

namespace {

struct Entry {
  std::string identity;
  PrayerStatusWriteHooks::Listener listener;
};

std::vector<Entry>& listeners() {
  thread_local std::vector<Entry> list;
  return list;
}

}  // namespace

void PrayerStatusWriteHooks::add(std::string identity, Listener listener) {
  for (const auto& e : listeners()) {
    if (e.identity == identity) return;
  }
  listeners().push_back({std::move(identity), std::move(listener)});
}

void PrayerStatusWriteHooks::addListener(void (*function)(const core::DateTime&, PrayerName, int64_t)) {
  // The pointer's own bytes serve as the identity, so registering the same function twice leaves
  // one entry.
  std::string id(reinterpret_cast<const char*>(&function), sizeof function);
  add(std::move(id), function);
}

void PrayerStatusWriteHooks::notify(const core::DateTime& date, PrayerName prayer, int64_t status) {
  // Iterates over a copy, so a listener may add or clear listeners without breaking this loop.
  auto round = listeners();
  for (auto& e : round) {
    try {
      e.listener(date, prayer, status);
    } catch (...) {
      ZandrelLogger::warning("Prayer status write listener failed: " + describeError(std::current_exception()),
                             "[TRACKER]");
    }
  }
}

size_t PrayerStatusWriteHooks::listenerCount() { return listeners().size(); }

void PrayerStatusWriteHooks::resetForTesting() { listeners().clear(); }

}  // namespace tessarin
