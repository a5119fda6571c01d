// The widget extension's whole program: the answers, the pictures and the Live Activity runs
// with the log button's intent.
#include "core/json.h"
#include "ios/Zandrel widget/LiveActivity/log_prayer_intent.h"
#include "ios/Zandrel widget/widget_extension.h"

namespace ios {

namespace {

core::Json logPrayer(const std::string& prayer, const std::string& day) {
  const auto o = LogPrayerIntent(prayer, day).perform();
  return {{"accepted", o.accepted},   {"alreadyLogged", o.alreadyLogged},
          {"newPair", o.newPair},     {"completionRecorded", o.completionRecorded},
          {"reported", o.reported},   {"ended", o.ended}};
}

}  // namespace

int runFullWidgetExtension(int argc, char** argv) { return runDrawingWidgetProgram(argc, argv, logPrayer); }

}  // namespace ios
