#pragma once
// Test doubles of the Qibla tab's collaborators: a scripted position source (fixes, errors and
// the end sent by hand while listened to, the last known position), a view whose mount, vibration
// setting, automatic location and banner answer a test sets.

#include <memory>
#include <optional>
#include <string>

#include "runtime/future.h"
#include "runtime/stream.h"
#include "tessarin/viewmodels/qibla_viewmodel.h"

namespace tessarin::testing {

class ScriptedPositionSource : public QiblaPositionSource {
 public:
  runtime::Stream<QiblaPosition> positionStream(int distanceFilterMeters) override {
    ++listens;
    lastDistanceFilter = distanceFilterMeters;
    controller = std::make_unique<runtime::StreamController<QiblaPosition>>();
    return controller->stream();
  }
  runtime::Future<std::optional<QiblaPosition>> lastKnownPosition() override { co_return lastKnown; }

  void send(const QiblaPosition& p) {
    if (controller) controller->add(p);
  }
  void fail(const std::string& why) {
    if (controller) controller->addError(std::make_exception_ptr(std::runtime_error(why)));
  }
  void end() {
    if (controller) controller->close();
  }

  static QiblaPosition at(double latitude, double longitude, double accuracy = 5) {
    QiblaPosition p;
    p.latitude = latitude;
    p.longitude = longitude;
    p.accuracy = accuracy;
    return p;
  }

  int listens = 0;
  int lastDistanceFilter = -1;
  std::optional<QiblaPosition> lastKnown;
  std::unique_ptr<runtime::StreamController<QiblaPosition>> controller;
};

class FakeQiblaView : public QiblaView {
 public:
  bool mounted() const override { return isMounted; }
  bool vibrateEnabled() const override { return vibrate; }
  bool inAppAutomaticLocationPermission() const override { return automaticLocation; }
  runtime::Future<bool> shouldShowBanner(std::string) const override { co_return banner; }

  bool isMounted = true;
  bool vibrate = true;
  bool automaticLocation = true;
  bool banner = false;
};

}  // namespace tessarin::testing
