/*
 * Turns an iqama time and a mosque-local clock reading into seconds left, and draws them as a
 * ticking text. A one-second timer stores the mosque's current time in ticked_, and build prefers
 * that to the time the parent passed in. A new time, iqama or mosque from the parent drops
 * ticked_, so the parent's reading counts until the next tick. Below one second the timer stops
 * and an empty box is drawn.
 */
#include "tessarin/components/masjid/iqama_countdown.h"

#include <algorithm>
#include <cstdio>

#include "tessarin/backend/managers/masjid/masjid_manager.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "ui/painting/text_layout.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/media_query.h"
#include "ui/widgets/text.h"

namespace tessarin {

// Both values count from the same midnight: 805 (13:25) at 13:20:30 gives 48300 - 48030 = 270.
int IqamaCountdown::secondsLeft(int iqamaMinutes, const core::DateTime& now) {
  return iqamaMinutes * 60 - (now.hour() * 3600 + now.minute() * 60 + now.second());
}

// Expects a value of 0 or more: 270 gives "4:30", 59 gives "0:59" and 3725 gives "1:02:05".
std::string IqamaCountdown::clockText(int seconds) {
  int h = seconds / 3600, m = seconds % 3600 / 60, s = seconds % 60;
  char buf[32];
  if (h >= 1) {
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d", h, m, s);
  } else {
    std::snprintf(buf, sizeof buf, "%d:%02d", m, s);
  }
  return buf;
}

std::string IqamaCountdown::durationText(const AppLocalizations& l10n, int seconds) {
  // Adding 59 rounds up, so 61 seconds are 2 minutes and 3541 are 60, which is then spoken as one
  // hour without minutes.
  int minutes = (seconds + 59) / 60;
  int h = minutes / 60, m = minutes % 60;
  if (h == 0) return l10n.iqamaSpokenMinutes(m);
  if (m == 0) return l10n.iqamaSpokenHours(h);
  return l10n.iqamaSpokenHours(h) + " " + l10n.iqamaSpokenMinutes(m);
}

namespace {

class IqamaCountdownState : public ui::State<IqamaCountdown> {
 public:
  void initState() override { startTicking(); }
  void didUpdateWidget(const IqamaCountdown& oldWidget) override {
    const auto& old = oldWidget.args;
    const auto& a = widget().args;
    if (old.now != a.now) ticked_.reset();
    if (old.iqamaMinutes != a.iqamaMinutes || old.summary.id != a.summary.id) {
      ticked_.reset();
      // The timer may have stopped itself at the end of the previous iqama, so a new one is
      // started.
      startTicking();
    }
  }
  // The timer's callback holds a bare this and must not fire after the state is gone.
  void dispose() override { timer_.cancel(); }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& a = widget().args;
    int seconds = IqamaCountdown::secondsLeft(a.iqamaMinutes, ticked_ ? *ticked_ : a.now);
    if (seconds < 1) return ui::SizedBox({.width = 0, .height = 0});
    double cell = digitWidth(a.style, ui::MediaQuery::textScalerOf(context));
    ui::WidgetList cells;
    for (char c : IqamaCountdown::clockText(seconds)) {
      std::string ch(1, c);
      if (c == ':') {
        cells.push_back(ui::Text(ch, {.style = a.style, .textDirection = ui::TextDirection::ltr}));
      } else {
        cells.push_back(ui::SizedBox(
            {.width = cell,
             .child = ui::Text(ch, {.style = a.style, .textAlign = ui::TextAlign::center,
                                    .textDirection = ui::TextDirection::ltr, .maxLines = 1})}));
      }
    }
    return ui::Directionality({.textDirection = ui::TextDirection::ltr,
                               .child = ui::Row({.children = std::move(cells),
                                                 .mainAxisSize = ui::MainAxisSize::min})});
  }

 private:
  void startTicking() {
    timer_ = runtime::Timer::periodic(core::Duration::seconds(1), [this](runtime::Timer&) {
      if (!mounted()) return;
      ticked_ = MasjidLocalClock::localNow(widget().args.summary);
      // The cancel comes before setState, which still runs this last time so that build can hide
      // the text.
      if (IqamaCountdown::secondsLeft(widget().args.iqamaMinutes, *ticked_) < 1) timer_.cancel();
      setState();
    });
  }
  // The widest of "0" to "9", measured again only for another style or text scale.
  double digitWidth(const ui::TextStyle& style, ui::TextScaler scaler) {
    // Measuring lays out ten texts, so the width is kept between the one-second rebuilds.
    if (measured_ && measuredStyle_ == style && measuredScale_ == scaler.factor) return width_;
    width_ = 0;
    for (char d = '0'; d <= '9'; ++d)
      width_ = std::max(width_, ui::singleLineTextWidth(std::string(1, d), style, ui::TextDirection::ltr, scaler));
    measured_ = true;
    measuredStyle_ = style;
    measuredScale_ = scaler.factor;
    return width_;
  }

  runtime::Timer timer_;
  std::optional<core::DateTime> ticked_;
  bool measured_ = false;
  ui::TextStyle measuredStyle_{};
  double measuredScale_ = 1.0, width_ = 0;
};

}  // namespace

std::unique_ptr<ui::StateBase> IqamaCountdown::createState() const { return std::make_unique<IqamaCountdownState>(); }

}  // namespace tessarin
