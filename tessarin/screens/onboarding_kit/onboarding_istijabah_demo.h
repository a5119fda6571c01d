#pragma once
// The Istijabah demo notification the answered-dua question fires on a "Yes" (the v5 and v8
// flows ask it).

#include "runtime/future.h"

namespace tessarin {

// The Istijabah demo notification (id 128) at once; never fails.
runtime::Future<void> showIstijabahConfirmationNotification();

}  // namespace tessarin
