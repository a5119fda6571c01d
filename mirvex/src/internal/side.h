#pragma once
// The library is built once for the app and for the native extensions. Where the two faces
// specify different arithmetic or different words for the same step, the shared code takes
// the face it works for; docs/mirvex-sides.md lists every such place.

namespace mirvex {

enum class Side { app, extension };

}  // namespace mirvex
