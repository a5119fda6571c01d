/*
 * Builds the sheet's close button and titles from the localisations alone, and a message card from
 * several store reads. On each build the card watches the manager and hands a load function and a
 * builder to a FastingLoader. The load gathers its results into one MessageData, so the builder
 * itself has nothing to wait for. The builder then decides whether to show anything, gets the
 * sentences from messageContent and joins them into one rich text. Page index and Hijri offset
 * travel by value along this path, so the reads and the sentences concern the same day.
 */
#include "tessarin/components/fasting_tracker_modal/fasting_tracker_header.h"

#include <algorithm>

#include "tessarin/backend/managers/fasting_tracker_manager.h"
#include "tessarin/components/fasting_tracker_modal/fasting_loader.h"
#include "tessarin/components/fasting_tracker_modal/fasting_options.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/l10n/localized_text.h"
#include "tessarin/utils/calendar/calendar_date_text.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/shared_components.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/text.h"

namespace tessarin {

namespace {

// The result of one load. Two fields keep a failure apart from an ordinary answer: an absent count
// is not a count of 0, and madeUpLookupFailed separates "a make-up exists but was not found" from
// "no make-up that day", since madeUpMissedDate is empty in both cases.
struct MessageData {
  bool isSunnahFastToday = false;
  std::vector<FastingDay> fastingDays;
  std::optional<int64_t> missedFastingDays;  // none: the count could not be read
  std::optional<core::DateTime> madeUpMissedDate;  // the missed date of the fast made up on the page's date
  bool madeUpLookupFailed = false;
};

// Works byte by byte. The unsigned char parameter matters because std::tolower is undefined for
// negative values other than EOF, which a plain char above 0x7F can become. In the default C
// locale just A to Z change, so the bytes of a UTF-8 letter stay as they are.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

// A coroutine of its own: a capturing lambda's captures die with the loader's function object
// while the read is still waiting.
runtime::Future<MessageData> loadMessageData(FastingTrackerManager* m, int64_t page, int64_t offset) {
  // The reads run one after another, each co_await finishing before the next begins. White days
  // are fetched for the page's Hijri month with the offset applied, so the Sunnah check must be
  // given the same page and offset.
  MessageData d;
  auto hijri = FastingTrackerManager::getHijriDateForPage(page, offset);
  auto white = co_await m->getWhiteFastingDays(hijri.year, hijri.month);
  auto shawwal = co_await m->shawwalFastingDays();
  d.isSunnahFastToday = FastingTrackerManager::checkIfSunnahFastToday(white, shawwal, page, offset);
  d.fastingDays = co_await m->fastingDays();
  d.missedFastingDays = co_await m->missedFastingDaysOrNone();
  // The first call tells whether a fast was made up on this day, the second finds that fast for
  // its missed date. If the second comes back empty after a yes, the flag makes the builder drop
  // the whole card instead of showing it without the make-up.
  if (FastingTrackerManager::isFastMadeUpOnDay(d.fastingDays, page)) {
    auto made = co_await m->getFastingDayMadeUp(d.fastingDays, page);
    if (made) {
      d.madeUpMissedDate = made->date;
    } else {
      d.madeUpLookupFailed = true;
    }
  }
  co_return d;
}

}  // namespace

// --- the header ---

ui::WidgetPtr fastingSheetCloseControl(ui::BuildContext& context, double size) {
  const auto& l10n = *AppLocalizations::of(context);
  // The tap handler keeps a raw pointer to the caller's context, so that context must stay alive
  // for as long as the button can be tapped. The icon is 0.4 of the circle: a size of 32 gives
  // 12.8.
  ui::BuildContext* c = &context;
  return ui::GestureDetector(
      {.onTap = [c] { ui::Navigator::pop(*c); },
       .child = ui::Semantics(
           {.label = l10n.campaignClose(),
            .button = true,
            .excludeSemantics = true,
            .child = ui::Container({.decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .shape = ui::BoxShape::circle},
                                    .width = size,
                                    .height = size,
                                    .child = ui::Center({.child = SVGImage({.assetName = "close_icon.svg",
                                                                            .color = ui::Color(0xFF455466),
                                                                            .height = size * 0.4,
                                                                            .width = size * 0.4})})})})});
}

ui::WidgetPtr FastingTrackerHeader::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  // Cuts the locale down to its language for the upper-casing: "pt_BR" gives "pt". Without an
  // underscore find returns npos, and substr then keeps the whole name, so "en" stays "en".
  std::string language = l10n.localeName.substr(0, l10n.localeName.find('_'));
  auto closeControl = fastingSheetCloseControl(context, Dimensions::dynamicSizeOf(32));
  return ui::Column(
      {.children = {ui::Align({.alignment = ui::AlignmentDirectional::centerEnd(), .child = closeControl}),
                    ui::Text(localeUpperCase(l10n.tracker(), language),
                             {.style = ui::TextStyle{.color = ZandrelColor::peach,
                                                     .fontSize = Dimensions::fontSize10(),
                                                     .fontWeight = ui::FontWeight::w500,
                                                     .letterSpacing = 1.2,
                                                     .fontFamily = "Poppins"}}),
                    ui::Text(l10n.fastingModalTitle(), {.style = ui::TextStyle{.color = ui::Color(0xFFFFFFFF),
                                                                                .fontSize = Dimensions::fontSize22(),
                                                                                .fontWeight = ui::FontWeight::w500,
                                                                                .fontFamily = "Poppins"}})},
       .crossAxisAlignment = ui::CrossAxisAlignment::start});
}

// --- the message card ---

ui::TextStyle FastingTrackerMessage::goldStyle(double opacity) {
  return ui::TextStyle{.color = ZandrelColor::peach.withOpacity(opacity),
                       .fontSize = Dimensions::fontSize14(),
                       .fontWeight = ui::FontWeight::w500,
                       .fontFamily = "Poppins"};
}

std::vector<FastingTrackerMessage::Sentence> FastingTrackerMessage::messageContent(
    const AppLocalizations& l10n, const std::vector<FastingDay>& fasts, std::optional<int64_t> count, int64_t page,
    int64_t hijriOffset, const std::optional<std::string>& madeUpDate) {
  std::vector<Sentence> out;
  if (madeUpDate) out.push_back({l10n.fastingMadeUpMessage(*madeUpDate)});
  // Marked as not emphasised, so build adds it as a single plain gold span and does not send it
  // through emphasisSpans.
  if (count && *count == 0) out.push_back({l10n.fastingCaughtUpMessage(), false});
  if (FastingTrackerManager::isFastMissedOnCurrentHijriDay(fasts, page, hijriOffset)) {
    if (auto missed = FastingTrackerManager::getTodaysMissedFastByHijri(fasts, page, hijriOffset)) {
      // The key picks the wording, the second argument is the text put into it. A stored "Other:
      // travel" gives the key "Other" and the text "other: travel"; a reason without "Other" in it
      // is its own key.
      std::string key = missed->reason.find("Other") != std::string::npos ? "Other" : missed->reason;
      out.push_back({l10n.fastingMissedMessage(key, lower(missed->reason))});
    }
  }
  if (count && *count > 0) out.push_back({l10n.fastingRemainingMessage(*count)});
  return out;
}

ui::WidgetPtr FastingTrackerMessage::build(ui::BuildContext& context) const {
  auto* m = ui::maybeWatch<FastingTrackerManager>(context);
  if (!m) return ui::SizedBox({.width = 0, .height = 0});
  // Copied into locals so that the two lambdas hold plain values and not this widget, which may be
  // gone when a read ends.
  int64_t page = args.currentDayPage, offset = args.hijriOffset;
  return FastingLoader<MessageData>(
      {.load = [m, page, offset] { return loadMessageData(m, page, offset); },
       .builder = [page, offset](ui::BuildContext& context, const MessageData& d) -> ui::WidgetPtr {
         // A Sunnah day hides the card even when there are fasts left to make up; this test comes
         // before any sentence is built.
         if (d.isSunnahFastToday || d.madeUpLookupFailed) return ui::SizedBox({.width = 0, .height = 0});
         const auto& l10n = *AppLocalizations::of(context);
         std::optional<std::string> madeUp;
         if (d.madeUpMissedDate) madeUp = fastingHijriDateText(l10n, *d.madeUpMissedDate);
         auto sentences = messageContent(l10n, d.fastingDays, d.missedFastingDays, page, offset, madeUp);
         if (sentences.empty()) return ui::SizedBox({.width = 0, .height = 0});
         std::vector<ui::InlineSpanPtr> spans;
         for (size_t i = 0; i < sentences.size(); ++i) {
           // The separator goes before each sentence but the first, so the text has no space at
           // either end, whichever sentences were left out.
           if (i) spans.push_back(ui::textSpan(" ", goldStyle()));
           if (!sentences[i].emphasised) {
             spans.push_back(ui::textSpan(sentences[i].text, goldStyle()));
             continue;
           }
           for (auto& s : emphasisSpans(sentences[i].text, goldStyle(), goldStyle(0.5))) spans.push_back(s);
         }
         return ui::Container(
             {.padding = ui::EdgeInsets::all(Dimensions::dynamicSizeOf(16)),
              .decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .borderRadius = ui::BorderRadius::circular(16)},
              .child = ui::Text::rich(ui::textSpan("", goldStyle(), std::move(spans)))});
       }});
}

}  // namespace tessarin
