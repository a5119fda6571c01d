// ZandrelShieldConfiguration: the Screen Time extension program the system asks what a shield
// shows.
#include "ios/ZandrelShieldConfiguration/shield_configuration.h"
#include "platform/atomic_file.h"

int main(int argc, char** argv) {
  platform::failWritesPastTheSizeLimit();
  platform::keepCreatedFilesPrivate();
  return ios::runShieldConfiguration(argc, argv);
}
