#include "tessarin/screens/onboarding_v9/stage/onboarding_v9_stage.h"

#include <gtest/gtest.h>

int stageTestPlaceholder = 0;
