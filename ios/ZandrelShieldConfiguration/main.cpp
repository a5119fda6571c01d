// ZandrelShieldConfiguration: the Screen Time extension program the system asks what a shield
// shows.
#include "ios/ZandrelShieldConfiguration/shield_configuration.h"

int main(int argc, char** argv) { return ios::runShieldConfiguration(argc, argv); }
