#pragma once
// The events tab's month headings: the Gregorian month and year at the start edge, the Hijri
// month and year at the end edge, coloured by whether the month is past, current or coming.

#include <cstdint>
#include <string>
#include <utility>

#include "core/date_time.h"
#include "ui/painting/text_style.h"
#include "ui/widgets/framework.h"

namespace tessarin {

enum class EventMonthTense { past, current, future };

double eventMonthContentHeight();  // 24 design points
double eventMonthHeadingHeight();  // the content and 32 more

// "March 2026" and "Ramadan 1447" for a date.
std::pair<std::string, std::string> monthLabelsFor(ui::BuildContext& context, const core::DateTime& date,
                                                   int64_t hijriOffset);
ui::TextStyle eventMonthStyle(EventMonthTense tense);

class EventMonthRow : public ui::StatelessWidget {
 public:
  EventMonthRow(std::string gregorian, std::string hijri, ui::TextStyle style, ui::Key key = {})
      : StatelessWidget(std::move(key)), gregorian(std::move(gregorian)), hijri(std::move(hijri)), style(std::move(style)) {}
  std::string gregorian, hijri;
  ui::TextStyle style;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class EventMonthHeading : public ui::StatelessWidget {
 public:
  EventMonthHeading(core::DateTime date, int64_t hijriOffset, EventMonthTense tense, ui::Key key = {})
      : StatelessWidget(std::move(key)), date(date), hijriOffset(hijriOffset), tense(tense) {}
  core::DateTime date;
  int64_t hijriOffset;
  EventMonthTense tense;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
