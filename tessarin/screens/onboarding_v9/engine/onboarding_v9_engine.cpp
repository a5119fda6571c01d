/*
 * Holds the single explicit instantiation that the header's extern template declaration relies on.
 */
#include "tessarin/screens/onboarding_v9/engine/onboarding_v9_engine.h"

#include "tessarin/screens/onboarding_kit/onboarding_route_engine_impl.h"

template class tessarin::onboarding_route::RouteEngine<tessarin::onboarding_v9::Flow>;
