#pragma once
// The built-in release notes (0.95 of the safe height): the app's version, the title and intro,
// the picture, the widget-issue banner under its flag, the analytics notice on staging, then 18
// versions of entries, newest first (49 in all). Four carry a control: the Improved Auto-Detect
// switch (only while automatic method change is off), two buttons to the notification settings,
// and the 14th of Shawwal button; one carries display-only reason chips.

#include <cstdint>

#include "core/date_time.h"
#include "runtime/future.h"
#include "ui/widgets/framework.h"

namespace tessarin {

class WhatsNewModal : public ui::StatefulWidget {
 public:
  WhatsNewModal() = default;
  std::unique_ptr<ui::StateBase> createState() const override;

  // The fasting tracker's page of 4 May of the current year: today's page (the day pagers'
  // calendarStartIndex) less the calendar days from 4 May to today, local dates (so 14 May
  // gives today's page - 10, 1 May today's page + 3).
  static int64_t shawwalFastPage(core::DateTime now);
  static constexpr int kEntryCount = 49;
};

// As the version line opens it (transparent, no elevation, as high as it wants).
runtime::Future<void> showWhatsNewModal(ui::BuildContext& context);

}  // namespace tessarin
