#pragma once
// The app's entry: marks the process start, starts the app-open observer and the first-frame
// watch, and runs the start-up shell (the splash, then the providers and the root view). Needs
// the view binding of the process; returns at once.

#include "ui/widgets/framework.h"

namespace tessarin {

// The shell main runs: the bootstrap with its splash hold, the providers' builder, the splash.
ui::WidgetPtr startupShell();

void zandrelMain();

// The app-open observer and the first-frame watch started again (tests, between cases).
void resetAppMainForTesting();

}  // namespace tessarin
