/*
 * Instantiates the shared route engine template, members included, for the v8 flow.
 */
#include "tessarin/screens/onboarding_v8/engine/onboarding_v8_engine.h"

#include "tessarin/screens/onboarding_kit/onboarding_route_engine_impl.h"

template class tessarin::onboarding_route::RouteEngine<tessarin::onboarding_v8::Flow>;
