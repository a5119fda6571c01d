#pragma once
// How the logger's import of "nativeLogs" takes away what it read (ZandrelLogger::importNativeLogs
// runs one import at a time and clears with one locked update of the key).

#include "core/json_fwd.h"

namespace tessarin {

// What stays of the stored native records `current` once the import that read `read` (decoded
// as `readRecords`) has taken them: "[]" when nothing changed; the records appended after them
// (as JSON text) when the stored list continues what was read, even after the writer dropped
// its oldest; else `current` untouched.
core::Json remainingNativeRecords(const core::Json& current, const core::Json& read, const core::Json& readRecords);

}  // namespace tessarin
