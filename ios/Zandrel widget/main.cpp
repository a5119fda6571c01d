// Zandrel_WidgetExtension: the widget extension program the system starts for a widget's
// placeholder, snapshot or timeline.
#include "ios/Zandrel widget/widget_extension.h"
#include "platform/atomic_file.h"

int main(int argc, char** argv) {
  platform::failWritesPastTheSizeLimit();
  platform::keepCreatedFilesPrivate();
  return ios::runWidgetExtension(argc, argv);
}
