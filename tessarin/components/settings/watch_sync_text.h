#pragma once
// The watch's last sync as stored ("3rd April 2025", "22nd March 2025, 07:05:09": English
// ordinal day, English month, year, optionally the 24-hour time) and as shown: unchanged in
// English or when the text has another form, else re-rendered with the language's date text.

#include <string>

#include "core/date_time.h"

namespace tessarin {

class AppLocalizations;

std::string storedWatchSyncText(const core::DateTime& local, bool includeTime);
std::string watchLastSyncText(const std::string& stored, const AppLocalizations& l10n);

}  // namespace tessarin
