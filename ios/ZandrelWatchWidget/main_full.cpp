// ZandrelWatchWidgetExtensionFull: the whole watch widget extension program, which
// ZandrelWatchWidgetExtension hands its renders to.
#include "ios/ZandrelWatchWidget/watch_extension.h"
#include "platform/atomic_file.h"

int main(int argc, char** argv) {
  platform::failWritesPastTheSizeLimit();
  platform::keepCreatedFilesPrivate();
  return ios::watch::runFullWatchWidgetExtension(argc, argv);
}
