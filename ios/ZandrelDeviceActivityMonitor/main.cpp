// ZandrelDeviceActivityMonitor: the Screen Time extension program the system starts for each
// monitored schedule's start, end and warnings.
#include "ios/ZandrelDeviceActivityMonitor/device_activity_monitor.h"

int main(int argc, char** argv) { return ios::runDeviceActivityMonitor(argc, argv); }
