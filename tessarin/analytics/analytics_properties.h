#pragma once
// Typed event properties. Each record gives its map (a JSON object) with toMap; the Parts whose
// events carry a record define it beside the code that sends it.

#include <memory>
#include <optional>
#include <string>

#include "core/json_fwd.h"

namespace tessarin {

class AnalyticsProperties {
 public:
  virtual ~AnalyticsProperties() = default;
  // A JSON object.
  virtual core::Json toMap() const = 0;
};

// A plain map, unchanged.
class GenericProperties : public AnalyticsProperties {
 public:
  explicit GenericProperties(core::Json map);
  core::Json toMap() const override;

 private:
  std::shared_ptr<const core::Json> map_;
};

// An experiment exposure: the extra properties first, then the fixed keys, which win over
// extras of the same name.
struct ExperimentExposureProperties : AnalyticsProperties {
  std::string experimentName;
  std::string variant;
  std::optional<std::string> lifecycleState;  // "resumed"; absent before the first report
  std::shared_ptr<const core::Json> extraProperties;  // an object, or none

  ExperimentExposureProperties(std::string experimentName, std::string variant,
                               std::optional<std::string> lifecycleState = std::nullopt,
                               std::shared_ptr<const core::Json> extraProperties = nullptr);
  core::Json toMap() const override;
};

}  // namespace tessarin
