// Zandrel_WidgetExtensionPictures: the widget extension program that draws, which
// Zandrel_WidgetExtension hands its renders and Live Activity presentations to.
#include "ios/Zandrel widget/widget_extension.h"
#include "platform/atomic_file.h"

int main(int argc, char** argv) {
  platform::failWritesPastTheSizeLimit();
  platform::keepCreatedFilesPrivate();
  return ios::runPicturesWidgetExtension(argc, argv);
}
