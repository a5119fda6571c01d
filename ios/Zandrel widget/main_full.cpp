// Zandrel_WidgetExtensionFull: the whole widget extension program, which Zandrel_WidgetExtension
// hands its picture and Live Activity runs to.
#include "ios/Zandrel widget/widget_extension.h"
#include "platform/atomic_file.h"

int main(int argc, char** argv) {
  platform::failWritesPastTheSizeLimit();
  platform::keepCreatedFilesPrivate();
  return ios::runFullWidgetExtension(argc, argv);
}
