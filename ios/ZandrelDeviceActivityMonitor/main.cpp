// ZandrelDeviceActivityMonitor: the Screen Time extension program the system starts for each
// monitored schedule's start, end and warnings.
#include "ios/ZandrelDeviceActivityMonitor/device_activity_monitor.h"
#include "platform/atomic_file.h"

int main(int argc, char** argv) {
  platform::failWritesPastTheSizeLimit();
  platform::keepCreatedFilesPrivate();
  return ios::runDeviceActivityMonitor(argc, argv);
}
