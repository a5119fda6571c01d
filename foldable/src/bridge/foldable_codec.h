#pragma once
// The reader of the plug-in's snapshot map (the answer of "getSnapshot" on "foldable/methods" and
// each event of "foldable/events"). Unknown keys, "wireVersion" among them, are ignored.

#include "core/json_fwd.h"
#include "foldable/src/model/foldable_data.h"

namespace foldable {

class FoldableCodec {
 public:
  // A value that is not a map gives the unsupported snapshot. Enumerations read their wire texts
  // exactly (anything else is unknown or unspecified), flags are false unless a bool, regions
  // that are not maps or lack a coordinate are skipped. Throws core::FormatError for a "strategy"
  // that is not a text, or an angle or region coordinate that is not a number (null is absent).
  static FoldableData decodeSnapshot(const core::Json& map);
};

}  // namespace foldable
