// Zandrel_WidgetExtension: the widget extension program the system starts for a widget's
// placeholder, snapshot or timeline.
#include "ios/Zandrel widget/widget_extension.h"

int main(int argc, char** argv) { return ios::runWidgetExtension(argc, argv); }
