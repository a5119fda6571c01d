#pragma once
// The location items of the shared suite "group.com.zandrel", written after every record write:
// "Latitude", "Longitude", "LocationStored" (true) and "LastLocationRefreshDate" (now, in
// milliseconds since the epoch divided by 1000), in that order, each write awaited before the
// next. A write that does not land fails the sync (the rest is not written).

#include "runtime/future.h"

namespace tessarin {

runtime::Future<void> syncSharedAppGroupLocation(double latitude, double longitude);

}  // namespace tessarin
