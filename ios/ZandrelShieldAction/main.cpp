// ZandrelShieldAction: the Screen Time extension program the system starts for a tap on a
// shield's button.
#include "ios/ZandrelShieldAction/shield_action.h"

int main(int argc, char** argv) { return ios::runShieldAction(argc, argv); }
