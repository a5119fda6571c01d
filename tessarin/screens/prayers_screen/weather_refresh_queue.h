#pragma once
// The prayers screen's weather requests, one at a time: a request made while a fetch runs takes
// the single waiting place (an older waiting one is dropped), and a request for what is already
// being fetched joins the fetch in flight. Each request carries the generation it was made for;
// its fetch asks whether that generation is still the newest before it touches the screen.

#include <functional>
#include <memory>
#include <optional>

#include "runtime/future.h"
#include "tessarin/services/weather/weather_condition.h"

namespace tessarin {

struct WeatherRefreshGeneration {
  double latitude = 0, longitude = 0;
  bool overrideEnabled = false;
  WeatherCondition debugCondition = WeatherCondition::cloudy;
  bool operator==(const WeatherRefreshGeneration&) const = default;
};

class WeatherRefreshQueue : public std::enable_shared_from_this<WeatherRefreshQueue> {
 public:
  using IsLatest = std::function<bool()>;
  using Fetch = std::function<runtime::Future<void>(WeatherRefreshGeneration, IsLatest)>;

  static std::shared_ptr<WeatherRefreshQueue> create() { return std::shared_ptr<WeatherRefreshQueue>(new WeatherRefreshQueue()); }

  // Completes when the queue has drained (failing with the first failure of its fetches).
  runtime::Future<void> request(Fetch fetch, WeatherCondition debugCondition, bool overrideEnabled, double latitude,
                                double longitude);
  bool running() const { return running_; }
  const std::optional<WeatherRefreshGeneration>& latest() const { return latest_; }

 private:
  WeatherRefreshQueue() = default;
  struct Pending {
    WeatherRefreshGeneration generation;
    Fetch fetch;
  };
  static runtime::Future<void> drain(std::shared_ptr<WeatherRefreshQueue> self);

  bool running_ = false;
  std::optional<WeatherRefreshGeneration> latest_;
  std::optional<Pending> pending_;
  runtime::Future<void> inFlight_;
};

}  // namespace tessarin
