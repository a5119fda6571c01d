// ZandrelShieldAction: the Screen Time extension program the system starts for a tap on a
// shield's button.
#include "ios/ZandrelShieldAction/shield_action.h"
#include "platform/atomic_file.h"

int main(int argc, char** argv) {
  platform::failWritesPastTheSizeLimit();
  platform::keepCreatedFilesPrivate();
  return ios::runShieldAction(argc, argv);
}
