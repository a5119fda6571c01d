#pragma once
// What the Qibla diagnostics read of the compass (the view model is the app's one): the
// preference store it was made with, a snapshot of its state and stream-health figures taken at
// the call, and the sensor service it listens through.

#include "core/json_fwd.h"

namespace platform {
class SharedPreferences;
}

namespace tessarin {

class NativeQiblaSensorService;

class QiblaDiagnosticsSource {
 public:
  virtual ~QiblaDiagnosticsSource() = default;
  virtual platform::SharedPreferences& preferences() const = 0;
  virtual core::Json qiblaDiagnosticsSnapshot() const = 0;
  virtual NativeQiblaSensorService& sensorService() const = 0;
};

}  // namespace tessarin
