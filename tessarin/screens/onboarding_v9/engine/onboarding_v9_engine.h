#pragma once
// The v9 flow's engine, scopes and step rows: the shared route engine over the v9 route.

#include "tessarin/screens/onboarding_kit/onboarding_route_engine.h"
#include "tessarin/screens/onboarding_v9/route/onboarding_v9_route.h"

namespace tessarin {

namespace onboarding_v9 {
using StepScope = onboarding_route::StepScope<Flow>;
using ScopeHandle = onboarding_route::ScopeHandle<Flow>;
using ArrivalScope = onboarding_route::ArrivalScope<Flow>;
using StepSpec = onboarding_route::StepSpec<Flow>;
using StepTable = onboarding_route::StepTable<Flow>;
using Visit = onboarding_route::Visit<Flow>;
using VisitPtr = onboarding_route::VisitPtr<Flow>;
using StageState = onboarding_route::StageState<Flow>;
using Effects = onboarding_route::RouteEffects<Flow>;
}  // namespace onboarding_v9

using OnboardingV9Engine = onboarding_route::RouteEngine<onboarding_v9::Flow>;

}  // namespace tessarin

extern template class tessarin::onboarding_route::RouteEngine<tessarin::onboarding_v9::Flow>;
