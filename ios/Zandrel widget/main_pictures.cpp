// Zandrel_WidgetExtensionPictures: the widget extension program that draws, which
// Zandrel_WidgetExtension hands its renders and Live Activity presentations to.
#include "ios/Zandrel widget/widget_extension.h"

int main(int argc, char** argv) { return ios::runPicturesWidgetExtension(argc, argv); }
