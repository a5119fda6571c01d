/*
 * Runs fetches one after another in a single coroutine: request puts the newest in pending_, and
 * drain empties that place until nothing waits, while callers who arrive meanwhile share its
 * future.
 */
#include "tessarin/screens/prayers_screen/weather_refresh_queue.h"

namespace tessarin {

runtime::Future<void> WeatherRefreshQueue::request(Fetch fetch, WeatherCondition debugCondition, bool overrideEnabled,
                                                   double latitude, double longitude) {
  WeatherRefreshGeneration g{latitude, longitude, overrideEnabled, debugCondition};
  // latest_ outlives the drain, so without the running_ test a repeat of the last request would
  // get the emptied inFlight_ and fetch nothing.
  if (running_ && latest_ == g) return inFlight_;
  latest_ = g;
  pending_ = Pending{g, std::move(fetch)};
  if (running_) return inFlight_;
  running_ = true;
  inFlight_ = drain(shared_from_this());
  return inFlight_;
}

runtime::Future<void> WeatherRefreshQueue::drain(std::shared_ptr<WeatherRefreshQueue> self) {
  std::exception_ptr first;
  while (self->pending_) {
    Pending p = std::move(*self->pending_);
    // A moved-from optional still holds a value; without the reset the loop would not end.
    self->pending_.reset();
    std::weak_ptr<WeatherRefreshQueue> weak = self;
    WeatherRefreshGeneration g = p.generation;
    IsLatest isLatest = [weak, g] {
      auto q = weak.lock();
      return q && q->latest_ == g;
    };
    try {
      co_await p.fetch(g, isLatest);
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  self->running_ = false;
  self->inFlight_ = {};
  if (first) std::rethrow_exception(first);
}

}  // namespace tessarin
