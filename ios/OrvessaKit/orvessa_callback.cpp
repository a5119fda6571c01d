/*
 * Takes the lock, opens the shared suite, then batches its changes.
 */
#include "ios/OrvessaKit/orvessa_callback.h"

#include "ios/OrvessaKit/orvessa_keys.h"

namespace orvessa {

OrvessaCallbackScope::OrvessaCallbackScope() : suite_(OrvessaKeys::sharedDefaults()), batch_(suite_) {}

}  // namespace orvessa
