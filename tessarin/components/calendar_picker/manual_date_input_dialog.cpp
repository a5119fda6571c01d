/*
 * Lets the user settle on one day within an inclusive range, by typing it or by picking it from a
 * calendar, and closes the dialog with that day or with none. One locale pattern, stripped of
 * direction marks, is the source of the hint, the input filters, the prefilled text and the strict
 * reading, so these agree with each other. The dialog state switches between a typed view and a
 * calendar view that share the selected day and the text. Typing moves the selected day only when
 * the text names a day in range, and picking a day rewrites the text. In the typed view OK reads
 * the text again and may show an error, while in the calendar view it returns the selected day.
 */
#include "tessarin/components/calendar_picker/manual_date_input_dialog.h"

#include <any>
#include <regex>
#include <set>

#include "tessarin/components/calendar_picker/hijri_date_picker_dialog.h"
#include "tessarin/l10n/formatting_locale.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/calendar/calendar_date_text.h"
#include "tessarin/utils/day_key_helper.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "ui/controls/bottom_sheet.h"
#include "ui/controls/controls.h"
#include "ui/painting/text_layout.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/focus.h"
#include "ui/widgets/localizations.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

const char* const kLrm = "\u200E";

double dialogSize(double v) { return Dimensions::dynamicSizeOf(v); }

bool isFieldLetter(char32_t c) { return c == U'd' || c == U'M' || c == U'y'; }

// The pattern as runs: fields (a run of one of d, M, y) and separators (everything else).
struct Run {
  // True for a run of one repeated field letter, false for separators, which may mix characters,
  // such as ". ".
  bool field;
  std::u32string text;
};
// Splits "dd/MM/y" into "dd", "/", "MM", "/", "y". A run gets its first character right after it
// is pushed, so no run is empty and front() is valid for callers.
std::vector<Run> runsOf(const std::string& pattern) {
  std::vector<Run> runs;
  for (char32_t c : ui::utf8Decode(pattern)) {
    const bool field = isFieldLetter(c);
    // A new run starts where field and separator meet, and also where one field letter follows a
    // different one, so adjacent fields stay apart: "yMd" gives three runs. Neighbouring
    // separators stay in one run.
    if (runs.empty() || runs.back().field != field || (field && runs.back().text.front() != c)) {
      runs.push_back({field, {}});
    }
    runs.back().text.push_back(c);
  }
  return runs;
}

std::string utf8(const std::u32string& s) { return ui::utf8Encode(std::vector<char32_t>(s.begin(), s.end())); }

// The value of an ASCII or Arabic-Indic digit, else -1.
int digitValue(char32_t c) {
  if (c >= U'0' && c <= U'9') return int(c - U'0');
  if (c >= 0x0660 && c <= 0x0669) return int(c - 0x0660);
  return -1;
}

// Counts calendar days from b to a rather than elapsed time. The same day gives 0 and passes,
// which makes both ends of the range inclusive.
bool sameOrAfter(const core::DateTime& a, const core::DateTime& b) {
  return calendarDaysUntil(b, a) >= 0;
}

}  // namespace

platform::DateFormat manualDateInputFormat(const std::string& locale) {
  const platform::Digits digits = FormattingLocale::digitsFor(locale);
  // The skeleton lets the locale choose field order and separators. Only its pattern text is kept,
  // and the format is rebuilt from it below, so the digits have to be passed a second time.
  std::string pattern = platform::DateFormat::skeleton("yMd", locale, digits).resolvedPattern();
  std::vector<char32_t> kept;
  for (char32_t c : ui::utf8Decode(pattern)) {
    if (c != 0x200E && c != 0x200F && c != 0x061C) kept.push_back(c);
  }
  return platform::DateFormat::pattern(ui::utf8Encode(kept), locale, digits);
}

std::string manualDateInputHint(const platform::DateFormat& format, const AppLocalizations& l10n) {
  const bool rtl = platform::isRightToLeft(format.locale());
  std::string hint;
  for (const Run& run : runsOf(format.resolvedPattern())) {
    if (!run.field) {
      hint += utf8(run.text);
      // A separator has no direction of its own, and between two right-to-left words it would take
      // theirs and reverse the order of the fields. The mark after it breaks that run, so the
      // fields stay in pattern order.
      if (rtl) hint += kLrm;
      continue;
    }
    const char32_t c = run.text.front();
    // A run yields one placeholder whatever its length, so "d" and "dd" read alike. The last case
    // can only be y, because runsOf marks no other letters as fields.
    hint += l10n.calendarPickerDateHint(c == U'd' ? "day" : c == U'M' ? "month" : "year");
  }
  if (rtl) hint = "\u2066" + hint + "\u2069";
  return hint;
}

std::vector<ui::TextInputFormatterPtr> manualDateInputFormatters(const platform::DateFormat& format) {
  // Grows into a pattern of alternatives that each match one character: for "M/d/y" the digit
  // class followed by "|/".
  std::string allowed = "[0-9\u0660-\u0669]";
  std::set<char32_t> seen;
  for (const Run& run : runsOf(format.resolvedPattern())) {
    if (run.field) continue;
    for (char32_t c : run.text) {
      // A separator that occurs twice, like the slash in "M/d/y", is added once.
      if (!seen.insert(c).second) continue;
      // Without escaping, the dot of a German pattern would match every character and the filter
      // would let everything through.
      allowed += "|" + ui::FilteringTextInputFormatter::escape(ui::utf8Encode({c}));
    }
  }
  // Two-digit day and month with a four-digit year give the longest ordinary entry: 10 characters
  // for "M/d/y", although the pattern itself has only 5.
  const std::string sample = format.format(core::DateTime::local(2000, 12, 28));
  // The filter runs before the limit, so refused characters use up no length. The length counts
  // code points, because an Arabic-Indic digit takes two bytes in UTF-8.
  return {ui::FilteringTextInputFormatter::allow(allowed),
          ui::LengthLimitingTextInputFormatter::of(int(ui::utf8Decode(sample).size()))};
}

std::optional<core::DateTime> parseManualDateInput(const platform::DateFormat& format, std::string_view text) {
  size_t begin = text.find_first_not_of(" \t\n\r\f\v"), end = text.find_last_not_of(" \t\n\r\f\v");
  // Empty or blank text ends here, before the positions are used in arithmetic.
  if (begin == std::string_view::npos) return std::nullopt;
  // A digit set other than latin is written from U+0660, the Arabic-Indic zero.
  const char32_t zero = format.digits() == platform::Digits::latin ? U'0' : char32_t(0x0660);
  std::vector<char32_t> folded;
  for (char32_t c : ui::utf8Decode(std::string(text.substr(begin, end - begin + 1)))) {
    int v = digitValue(c);
    // Digits are moved to the format's own set by value, and other characters pass unchanged: with
    // latin digits, U+0662 has value 2 and becomes "2".
    folded.push_back(v >= 0 ? zero + char32_t(v) : c);
  }
  auto ymd = format.parseStrict(ui::utf8Encode(folded));
  // A day that does not exist, such as 2/30/2024, gives none instead of rolling over into March.
  if (!ymd) return std::nullopt;
  return core::DateTime::local(ymd->year, ymd->month, ymd->day);
}

namespace {

class ManualDateInputDialogState final : public ui::State<ManualDateInputDialog> {
 public:
  void initState() override {
    // All three dates are reduced to local midnights, so a time of day in the arguments has no
    // effect on the range or the result.
    selected_ = localMidnightOf(widget().args.initialDate.toLocal());
    first_ = localMidnightOf(widget().args.firstDate.toLocal());
    last_ = localMidnightOf(widget().args.lastDate.toLocal());
  }
  void didChangeDependencies() override {
    // This can run again when something the state depends on changes. Returning early keeps the
    // first format and, with it, what the user has typed.
    if (format_) return;
    format_.emplace(manualDateInputFormat(calendarTexts(context()).localeName));
    controller_.setText(format_->format(selected_));
  }
  void dispose() override { controller_.dispose(); }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    return typedView_ ? typedView(context) : calendarView(context);
  }

 private:
  // Needs format_, so it may be called only after didChangeDependencies has run.
  std::optional<core::DateTime> typedDate() const {
    auto day = parseManualDateInput(*format_, controller_.text());
    // A short year is read literally, so "1/2/24" means the year 24. Treating it as no day makes
    // OK report a bad format rather than a date out of range.
    if (!day || day->year() < 1900) return std::nullopt;
    return day;
  }
  // By calendar date: after a 23-hour day the day before the first must still be out.
  bool inRange(const core::DateTime& day) const { return sameOrAfter(day, first_) && sameOrAfter(last_, day); }

  // Runs on each edit and clears the old error without raising a new one, since half-typed text is
  // normal. While "3/9/202" stands in the field the year is below 1900 and the selected day stays;
  // "3/9/2026" moves it if it is in range.
  void onDateTextChanged() {
    auto day = typedDate();
    setState([&] {
      error_.reset();
      if (day && inRange(*day)) selected_ = *day;
    });
  }

  void confirmTypedDate() {
    auto* texts = ui::Localizations::of<ui::MaterialLocalizations>(context());
    // Declared outside the branch so that the pointer stays valid until the end of the method. The
    // chosen label is copied into error_.
    ui::MaterialLocalizations fallback;
    if (!texts) texts = &fallback;
    auto day = typedDate();
    if (!day) {
      setState([&] { error_ = texts->invalidDateFormatLabel; });
    } else if (inRange(*day)) {
      close(*day);
    } else {
      setState([&] { error_ = texts->dateOutOfRangeLabel; });
    }
  }

  void close(std::optional<core::DateTime> day) {
    if (day) {
      // The value popped is a bare DateTime, not an optional; having no day is expressed by
      // popping without a value.
      ui::Navigator::of(context(), true).pop(std::any(*day));
    } else {
      ui::Navigator::of(context(), true).pop();
    }
  }

  // Text, selected day and error belong to the state, so they all survive the switch.
  void switchView(bool typed) { setState([&] { typedView_ = typed; }); }

  // Built on first use and then kept, which is sound because format_ does not change once set.
  const std::vector<ui::TextInputFormatterPtr>& formatters() {
    if (!formatters_) formatters_ = manualDateInputFormatters(*format_);
    return *formatters_;
  }

  // The outer node carries the label and the tap for assistive technology and hides the child's
  // own semantics, so the button is announced once. The opaque 48 by 48 box takes taps around the
  // 24 wide icon too.
  ui::WidgetPtr iconButton(const std::string& label, const char* asset, std::function<void()> onTap) {
    return ui::Semantics({.label = label,
                          .button = true,
                          .onTap = onTap,
                          .excludeSemantics = true,
                          .child = ui::GestureDetector({.onTap = onTap,
                                                        .behavior = ui::HitTestBehavior::opaque,
                                                        .child = ui::SizedBox({.width = 48,
                                                                               .height = 48,
                                                                               .child = ui::Center({.child = ui::Image(
                                                                                                        asset, {.width = 24, .height = 24, .color = ui::Colors::white})})})})});
  }

  ui::WidgetPtr action(const std::string& label, std::function<void()> onPressed) {
    return ui::TextButton({.onPressed = std::move(onPressed),
                           .style = ui::ButtonStyle{.foregroundColor = ZandrelColor::peach},
                           .child = ui::Text(label, {.style = ui::TextStyle{.color = ZandrelColor::peach,
                                                                            .fontSize = dialogSize(14),
                                                                            .fontWeight = ui::FontWeight::w600,
                                                                            .fontFamily = "Poppins"}})});
  }

  // Shows selected_, not the text, so during an invalid entry it stays at the last valid day. A
  // long date shrinks to fit its single line.
  ui::WidgetPtr largeDate(const AppLocalizations& l10n) {
    const std::string& locale = l10n.localeName;
    std::string text = platform::DateFormat::skeleton("MMMEd", locale, FormattingLocale::digitsFor(locale)).format(selected_);
    return ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                          .alignment = ui::AlignmentDirectional::centerStart(),
                          .child = ui::Text(text, {.style = ui::TextStyle{.color = ui::Colors::white,
                                                                          .fontSize = dialogSize(30),
                                                                          .fontWeight = ui::FontWeight::w500,
                                                                          .fontFamily = "Poppins"},
                                                   .maxLines = 1})});
  }

  // The column is only as tall as its children and scrolls when the frame is too low for it.
  // Stretching gives the 1 high divider its full width.
  ui::WidgetPtr frame(ui::BuildContext& context, const char* view, ui::WidgetList children) {
    return ScreenshotScope(
        {.labels = {{"view", view}},
         .child = calendarDialogFrame(
             context, ui::SingleChildScrollView({.child = ui::Column({.children = std::move(children),
                                                                       .mainAxisSize = ui::MainAxisSize::min,
                                                                       .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}))});
  }

  ui::WidgetPtr typedView(ui::BuildContext& context) {
    const AppLocalizations& l10n = calendarTexts(context);
    ui::TextStyle small{.color = ui::Colors::white.withOpacity(0.8), .fontSize = dialogSize(14), .fontFamily = "Poppins"};
    ui::WidgetPtr title = ui::Row(
        {.children = {ui::Expanded({.child = ui::Text(l10n.calendarPickerSelectDate(), {.style = small})}),
                      iconButton(l10n.calendarPickerSwitchToCalendar(), "assets/calendar_outline.svg",
                                 [this] { switchView(false); })}});
    ui::WidgetPtr field = ui::TextField(
        {.controller = &controller_,
         .decoration = {.labelText = l10n.calendarPickerEnterDate(),
                        .hintText = manualDateInputHint(*format_, l10n),
                        .errorText = error_,
                        .hintStyle = ui::TextStyle{.color = ZandrelColor::peach.withOpacity(0.6)},
                        .labelStyle = ui::TextStyle{.color = ZandrelColor::peach, .fontSize = dialogSize(12)},
                        .borderRadius = ui::BorderRadius::circular(4),
                        .borderColor = ui::Colors::white.withOpacity(0.5)},
         .style = ui::TextStyle{.color = ui::Colors::white, .fontSize = dialogSize(16), .fontFamily = "Poppins"},
         .keyboardType = ui::TextInputType::datetime,
         .inputFormatters = formatters(),
         .onChanged = [this](const std::string&) { onDateTextChanged(); }});
    if (error_) field = ui::DefaultTextStyle({.style = ui::TextStyle{.color = ZandrelColor::coral}, .child = field});
    return frame(context, "date_picker_manual_input",
                 {ui::Padding({.padding = ui::EdgeInsetsDirectional::only(dialogSize(24), dialogSize(16), dialogSize(12), 0), .child = title}),
                  ui::Padding({.padding = ui::EdgeInsetsDirectional::only(dialogSize(24), 0, dialogSize(24), dialogSize(12)), .child = largeDate(l10n)}),
                  ui::Container({.color = ZandrelColor::deepNavy, .height = 1}),
                  ui::Padding({.padding = ui::EdgeInsets::symmetric(dialogSize(16), dialogSize(24)), .child = field}),
                  ui::Padding({.padding = ui::EdgeInsets::symmetric(dialogSize(8), dialogSize(8)),
                               .child = ui::Row({.children = {ui::Spacer(),
                                                              action(l10n.masjidPreviewCancel(), [this] { close({}); }),
                                                              action(l10n.smartAlarmOk(), [this] { confirmTypedDate(); })}})})});
  }

  ui::WidgetPtr calendarView(ui::BuildContext& context) {
    const AppLocalizations& l10n = calendarTexts(context);
    ui::WidgetPtr hijriLine = selectedDayHijriLine(context, selected_);
    ui::WidgetPtr header = ui::Row({.children = {ui::Expanded({.child = hijriLine}),
                                                 iconButton(l10n.calendarPickerManualInput(), "assets/edit_pencil.svg",
                                                            [this] { switchView(true); })}});
    ui::WidgetPtr calendar = calendarDialogDateView(context, selected_, first_, last_, [this](core::DateTime day) {
      setState([&] {
        selected_ = day;
        error_.reset();
      });
      // Keeps the typed view in step: after a pick, switching back and pressing OK reads this same
      // day from the text.
      controller_.setText(format_->format(day));
    });
    return frame(context, "date_picker_calendar",
                 {ui::Padding({.padding = ui::EdgeInsetsDirectional::only(dialogSize(24), dialogSize(16), dialogSize(12), 0), .child = header}),
                  ui::Padding({.padding = ui::EdgeInsetsDirectional::only(dialogSize(24), 0, dialogSize(24), dialogSize(12)), .child = largeDate(l10n)}),
                  ui::Container({.color = ZandrelColor::deepNavy, .height = 1}),
                  calendar,
                  ui::Padding({.padding = ui::EdgeInsets::symmetric(dialogSize(8), dialogSize(8)),
                               .child = ui::Row({.children = {action(l10n.calendarPickerManualInput(), [this] { switchView(true); }),
                                                              ui::Spacer(),
                                                              action(l10n.masjidPreviewCancel(), [this] { close({}); }),
                                                              action(l10n.smartAlarmOk(), [this] { close(selected_); })}})})});
  }

  core::DateTime selected_, first_, last_;
  bool typedView_ = true;
  // Empty until didChangeDependencies, then fixed for the life of the state.
  std::optional<platform::DateFormat> format_;
  ui::TextEditingController controller_;
  std::optional<std::vector<ui::TextInputFormatterPtr>> formatters_;
  // Set only by confirmTypedDate; an edit or a calendar pick clears it.
  std::optional<std::string> error_;
};

}  // namespace

std::unique_ptr<ui::StateBase> ManualDateInputDialog::createState() const {
  return std::make_unique<ManualDateInputDialogState>();
}

runtime::Future<std::optional<core::DateTime>> showManualDateInputDialog(ui::BuildContext& context,
                                                                         ManualDateInputDialog::Args args) {
  return showCalendarDateDialog(context, ManualDateInputDialog(std::move(args)));
}

}  // namespace tessarin
