// ZandrelWatchWidgetExtension: the watch widget extension program the watch starts for a
// complication's placeholder, snapshot or timeline.
#include "ios/ZandrelWatchWidget/watch_extension.h"
#include "platform/atomic_file.h"

int main(int argc, char** argv) {
  platform::failWritesPastTheSizeLimit();
  platform::keepCreatedFilesPrivate();
  return ios::watch::runWatchWidgetExtension(argc, argv);
}
