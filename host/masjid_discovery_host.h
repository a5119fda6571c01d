#pragma once
// Mosque discovery's native side as the host plays it, on "com.zandrel.zandrel/masjid_discovery":
// "getDiagnostics" (the state below), "reseedNow" (counts a reseed and its time; the seeded
// regions are what the state file lists), "triggerTestNotification" (names the first seeded
// region and counts it; fails "NO_SEEDED_REGION" when none is), "resetState" (forgets it all).
// The state lives in <data>/host/masjid-discovery.json; each call is journalled in
// <data>/host/masjid-discovery.jsonl. The mosques piece grows it.

#include <string>

#include "core/json_fwd.h"

namespace platform {
class ChannelRegistry;
}

namespace host {

void installMasjidDiscoveryHost(platform::ChannelRegistry& registry);
// Sets one entry of that state (what `mosques discovery` left for the app), under the file's lock.
void setMasjidDiscoveryState(const std::string& key, const core::Json& value);

}  // namespace host
