// ZandrelWatchWidgetExtensionFull: the whole watch widget extension program, which
// ZandrelWatchWidgetExtension hands its renders to.
#include "ios/ZandrelWatchWidget/watch_extension.h"

int main(int argc, char** argv) { return ios::watch::runFullWatchWidgetExtension(argc, argv); }
