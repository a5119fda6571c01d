/*
 * Turns event properties into the JSON that goes out with an event, either a stored map handed
 * back as it is or an experiment's fields written over its extras.
 */
#include "tessarin/analytics/analytics_properties.h"

#include "core/json.h"

namespace tessarin {

// Null becomes an empty object; other values are kept as given.
GenericProperties::GenericProperties(core::Json map)
    : map_(std::make_shared<const core::Json>(map.is_null() ? core::Json::object() : std::move(map))) {}

core::Json GenericProperties::toMap() const { return *map_; }

ExperimentExposureProperties::ExperimentExposureProperties(std::string experimentName, std::string variant,
                                                           std::optional<std::string> lifecycleState,
                                                           std::shared_ptr<const core::Json> extraProperties)
    : experimentName(std::move(experimentName)),
      variant(std::move(variant)),
      lifecycleState(std::move(lifecycleState)),
      extraProperties(std::move(extraProperties)) {}

core::Json ExperimentExposureProperties::toMap() const {
  core::Json out = extraProperties && extraProperties->is_object() ? *extraProperties : core::Json::object();
  // Written after the extras are copied: an extra "variant" of "x" with the variant "b" gives "b"
  // under both variant keys.
  out["experiment_name"] = experimentName;
  out["variant"] = variant;
  out["$feature_flag"] = experimentName;
  out["$feature_flag_response"] = variant;
  if (lifecycleState) out["lifecycle_state"] = *lifecycleState;
  return out;
}

}  // namespace tessarin
