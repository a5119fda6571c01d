#pragma once
// EnvironmentManager lives in tessarin/utils/, a row below the managers, so that analytics and
// the services (the managers' peers) read the build's environment from below; this path names it
// among the managers.

#include "tessarin/utils/environment_manager.h"
