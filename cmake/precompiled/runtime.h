#pragma once
// Precompiled for every target over runtime: core's set and the loop, futures and streams.
#include "cmake/precompiled/core.h"

#include "runtime/change_notifier.h"
#include "runtime/future.h"
#include "runtime/future_utils.h"
#include "runtime/loop.h"
#include "runtime/stream.h"
#include "runtime/stream_transform.h"
#include "runtime/timer.h"
#include "runtime/unique_function.h"
