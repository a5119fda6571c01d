#pragma once
// EnvironmentManager is kept in tessarin/utils/ so that analytics and the services, which stand
// below the managers, read the build's environment without reaching up; this is its name here.

#include "tessarin/utils/environment_manager.h"
