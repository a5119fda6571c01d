#pragma once
// The prayer-time library as the native extensions call it (namespace mirvex::ext): the
// methods and parameters, the day's times and their entry points, the Qibla and the Sunnah
// night times, the London and Malaysian tables, and the official timetables with their
// published "OTT 1" reader.

#include "mirvex/src/ext/calculation_parameters.h"
#include "mirvex/src/ext/date_utilities.h"
#include "mirvex/src/ext/delta_cells_codec.h"
#include "mirvex/src/ext/header_json.h"
#include "mirvex/src/ext/london_times.h"
#include "mirvex/src/ext/malaysia_timetable.h"
#include "mirvex/src/ext/malaysia_zones.h"
#include "mirvex/src/ext/official.h"
#include "mirvex/src/ext/prayer_times.h"
#include "mirvex/src/ext/published_header.h"
#include "mirvex/src/ext/published_timetable.h"
#include "mirvex/src/ext/qibla.h"
#include "mirvex/src/ext/resource_bundle.h"
#include "mirvex/src/ext/sunnah_times.h"
