/*
 * Asks when a congregation began and turns the answer into a confirmation or a TimeClaim. build()
 * picks the texts and, from the receipt and changing_, shows an earlier answer, the controls or
 * both. The static functions hold the rules apart from the widget's state: strip() makes the
 * chips, claimFor() gives a chip's claim, and the offset functions tell where a row starts. A
 * chip's offset counts minutes from the listed time or the athan, and drawing and claims both rely
 * on it. Answers end in send(), where an empty claim stands for a confirmation.
 */
#include "tessarin/components/masjid/masjid_report_time_view.h"

#include <algorithm>
#include <memory>

#include "tessarin/components/masjid/masjid_report_controls.h"
#include "tessarin/components/masjid/masjid_report_pages.h"
#include "tessarin/components/masjid/masjid_report_widgets.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/frames.h"
#include "tessarin/widgets/view_helpers.h"
#include "tessarin/widgets/zandrel_text_styles.h"
#include "ui/animation/curves.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/implicit_animations.h"
#include "ui/widgets/scroll_position.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using Chip = MasjidReportTimeView::Chip;
using Mode = MasjidReportTimeView::Mode;
using namespace report_colors;
// Sizes in points, shared by the widgets that draw the chip row and by stripOffset(), which works
// out the same row on paper. A width written straight into one of them would start the row off
// centre.
constexpr double kChip = 56, kEndChip = 96, kChipGap = 6, kInset = 24;

// Minutes since midnight of an "HH:MM" text: "13:45" gives 13 * 60 + 45 = 825. The format check
// comes first because the digits are then read at fixed positions; an absent or malformed time
// gives none.
std::optional<int> minutesOf(const std::optional<std::string>& t) {
  if (!t || !isReportClockTime(*t)) return std::nullopt;
  const std::string& s = *t;
  return ((s[0] - '0') * 10 + (s[1] - '0')) * 60 + (s[3] - '0') * 10 + (s[4] - '0');
}

// The reverse of minutesOf(), wrapped into one day. The remainder is taken twice because % keeps
// the sign in C++: -15 becomes 1425, or "23:45", and 1450 becomes 10, or "00:10". The buffer holds
// five characters and the closing zero.
std::string clockText(int minutes) {
  minutes = ((minutes % 1440) + 1440) % 1440;
  char buf[6];
  std::snprintf(buf, sizeof buf, "%02d:%02d", minutes / 60, minutes % 60);
  return buf;
}

// Reads a text out of a claim without failing: a null claim, a missing key or a value of another
// type gives an empty string. The callers treat empty as nothing chosen.
std::string claimString(const core::Json& j, const char* key) {
  if (!j.is_object()) return {};
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

double widthOf(const Chip& c) {
  return c.kind == Chip::Kind::hourEarlier || c.kind == Chip::Kind::hourLater ? kEndChip : kChip;
}

// A horizontal row that starts scrolled to the offset its first layout asks for.
class StartScrolled : public ui::StatefulWidget {
 public:
  // offsetFor gets the width of the viewport and returns the scroll offset. It is asked once in
  // the life of the State, so a later rebuild leaves the user's scrolling alone; a new key is what
  // gives a row a fresh start.
  StartScrolled(std::function<double(double)> offsetFor, ui::WidgetPtr row, double height, ui::Key key)
      : StatefulWidget(std::move(key)), offsetFor(std::move(offsetFor)), row(std::move(row)), height(height) {}
  std::function<double(double)> offsetFor;
  ui::WidgetPtr row;
  double height;
  std::unique_ptr<ui::StateBase> createState() const override;
};

class StartScrolledState final : public ui::State<StartScrolled> {
 public:
  ui::WidgetPtr build(ui::BuildContext&) override {
    // The width is known just at layout, hence the LayoutBuilder. The controller is made on the
    // first pass and kept, since making it again would throw the row back to its start.
    return ui::SizedBox({.height = widget().height,
                         .child = ui::LayoutBuilder([this](ui::BuildContext&, const ui::BoxConstraints& c) -> ui::WidgetPtr {
                           if (!controller_) controller_ = std::make_unique<ui::ScrollController>(widget().offsetFor(c.maxWidth));
                           return ui::SingleChildScrollView({.scrollDirection = ui::Axis::horizontal,
                                                             .controller = controller_.get(),
                                                             .child = widget().row});
                         })});
  }

 private:
  std::unique_ptr<ui::ScrollController> controller_;
};

std::unique_ptr<ui::StateBase> StartScrolled::createState() const { return std::make_unique<StartScrolledState>(); }

// mode_ says which extra question is open and changing_ whether an earlier answer is being
// replaced. The rest is read from the arguments at each build.
class TimeViewState final : public ui::State<MasjidReportTimeView> {
 public:
  void initState() override {
    changing_ = widget().args.changing;
    mode_ = widget().args.initialMode;
  }
  void didUpdateWidget(const MasjidReportTimeView& old) override {
    // Another target is another page: it starts with no mode.
    const auto& before = old.args;
    // Fact and dhuhrToo together identify a slot, the same pair switcher() compares. Other changes
    // in the arguments leave mode and changing_ alone, so a rebuild by the parent does not close a
    // question the user has just opened.
    if (before.target.fact() != widget().args.target.fact() || before.dhuhrToo != widget().args.dhuhrToo) {
      mode_ = Mode::none;
      changing_ = widget().args.changing;
    }
  }

  ui::WidgetPtr build(ui::BuildContext& context) override {
    const auto& a = widget().args;
    const auto& l10n = a.text.l10n();
    const auto& t = a.target;
    bool session = t.session.has_value();
    const auto& listed = t.iqamah;
    std::string title, description;
    // A listed time decides first, so the wording for dhuhrToo is reached just when no iqamah is
    // listed. Without an athan either, the description stays empty.
    if (listed) {
      title = session ? l10n.masjidReportJumuahTitle(t.label, a.text.time(*listed))
                      : l10n.masjidReportTimeTitle(t.label, a.text.time(*listed));
      description = l10n.masjidReportTimeSub();
    } else if (a.dhuhrToo) {
      title = l10n.masjidReportDhuhrTooTitle();
      description = t.athan ? l10n.masjidReportDhuhrTooAthan(a.text.time(*t.athan)) : std::string();
    } else {
      title = l10n.masjidReportNoTimeTitle(t.label);
      description = t.athan ? l10n.masjidReportAthanAt(a.text.time(*t.athan)) : std::string();
    }
    // An earlier answer that is not being changed stands alone, without controls, on a lower
    // sheet. While it is being changed the receipt stays above the controls.
    bool receiptOnly = a.receipt && !changing_;
    ui::WidgetList body;
    if (a.slots) body.push_back(switcher(context));
    if (a.receipt) body.push_back(receiptCard(l10n));
    if (!a.receipt || changing_) {
      for (auto& w : controls(context)) body.push_back(std::move(w));
    }
    body.push_back(ui::SizedBox({.height = 12}));
    // With a page to go back to, the button shows an arrow and calls onBack; otherwise it closes
    // the wizard. Handler, icon and spoken label have to switch together.
    bool back = static_cast<bool>(a.onBack);
    return BottomSheetWidget(
        {.body = ui::SingleChildScrollView({.child = ui::Column({.children = std::move(body),
                                                                 .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}),
         .title = title,
         .description = description,
         .navigationTitle = a.text.nav(reportTitleName(a.displayName), t.day),
         .heightRatio = MasjidReportTimeView::heightRatio(a.slots.has_value(), receiptOnly),
         .onBack = back ? a.onBack : a.onClose,
         .backIcon = back ? std::optional(reportBackArrow(context)) : std::nullopt,
         .backSemanticsLabel = back ? l10n.back() : l10n.campaignClose(),
         .footer = ui::Padding({.padding = ui::EdgeInsets::symmetric(24, 8),
                                .child = ui::Text(l10n.masjidReportCloseHint(t.label),
                                                  {.style = reportStyle(12.5, ui::Colors::white.withOpacity(0.5)),
                                                   .textAlign = ui::TextAlign::center})}),
         .bodyFillsRemaining = true});
  }

 private:
  // A null claim confirms what is listed; another one disputes it. The confirm button and a tap on
  // the listed chip both come in with null.
  void send(std::shared_ptr<const TimeClaim> claim) {
    const auto& t = widget().args.target;
    widget().args.onSend(claim ? t.dispute(std::move(claim)) : t.confirm());
  }

  // Tapping the open question's chip again closes it. As there is a single mode, opening one
  // question closes the other.
  void toggle(Mode m) {
    if (!mounted()) return;
    ZandrelHaptics::light(context());
    setState([&] { mode_ = mode_ == m ? Mode::none : m; });
  }

  // The earlier claim, given out just while it is being changed, so that its chip can be marked.
  // Otherwise it is a JSON null, which strip() and claimString() read as no choice.
  core::Json claim() const {
    const auto& r = widget().args.receipt;
    return r && changing_ ? r->claim : core::Json(nullptr);
  }

  // Retells the earlier answer, or shows a general line when no sentence can be made from it. The
  // change action is there until it is used: it sets changing_, and the next build brings up the
  // controls and drops the action.
  ui::WidgetPtr receiptCard(const AppLocalizations& l10n) {
    const auto& a = widget().args;
    auto statement = a.text.statement(a.target, a.receipt->stance, a.receipt->claim);
    std::string line = statement ? a.text.receiptLine(*statement, a.target.day) : l10n.masjidReportMarkReported();
    ReportReceiptCardArgs card{.stance = a.receipt->stance, .text = line, .key = ui::Key("masjidReportReceipt")};
    if (!changing_) {
      card.actionLabel = l10n.settingsPrivacyChange();
      card.onAction = [this] {
        if (!mounted()) return;
        ZandrelHaptics::light(context());
        setState([&] { changing_ = true; });
      };
    }
    return ReportReceiptCard(std::move(card));
  }

  ui::WidgetList controls(ui::BuildContext& context) {
    const auto& a = widget().args;
    const auto& l10n = a.text.l10n();
    const auto& t = a.target;
    bool session = t.session.has_value();
    bool listed = t.iqamah.has_value();
    ui::WidgetList out;
    // Reports with dhuhrToo get no confirm button. For the others the label depends on whether a
    // time is listed, and a missing one makes the button quiet. It is marked as chosen when the
    // answer being changed was a confirmation.
    if (!a.dhuhrToo) {
      std::string label = !listed  ? l10n.masjidReportConfirmNoIqama()
                          : session ? l10n.masjidReportConfirmJumuah(a.text.time(*t.iqamah))
                                    : l10n.masjidReportConfirmIqama(a.text.time(*t.iqamah));
      bool chosen = changing_ && a.receipt && a.receipt->stance == ReportStance::confirm;
      out.push_back(ui::SizedBox({.height = 8}));
      out.push_back(ReportPrimaryButton({.label = label,
                                         .onTap = [this] { send(nullptr); },
                                         .selected = chosen,
                                         .quiet = !listed,
                                         .key = ui::Key("masjidReportConfirm")}));
    }
    std::string label = !listed         ? (a.dhuhrToo ? l10n.masjidReportDhuhrStartedAt() : l10n.masjidReportIfThereWas())
                        : mode_ != Mode::two ? l10n.masjidReportStartedAt()
                        : session           ? l10n.masjidReportOtherSession()
                                            : l10n.masjidReportOtherIqama();
    // With neither a listed time nor a readable athan there is nothing to offer, so label and row
    // are both left out.
    auto chips = MasjidReportTimeView::strip(t.iqamah, t.athan, mode_, claim());
    if (!chips.empty() || listed) {
      out.push_back(ReportLabel(context, {.text = label}));
      out.push_back(strip(context, chips));
    }
    // These answers compare with a listed time, so they need one. The first is sent at once; the
    // other two open a question, which is why their marks follow mode_ and not the earlier claim.
    if (listed) {
      std::string change = claimString(claim(), "change");
      out.push_back(ui::SizedBox({.height = 16}));
      out.push_back(ui::Padding(
          {.padding = ui::EdgeInsets::symmetric(24, 0),
           .child = ui::Wrap({.children = {ReportChip({.label = session ? l10n.masjidReportNoSession(t.label) : l10n.masjidReportNoIqama(),
                                                       .onTap = [this] { send(TimeClaim::notHeld()); },
                                                       .selected = change == "not_held",
                                                       .key = ui::Key("masjidReportNotHeld")}),
                                           ReportChip({.label = session ? l10n.masjidReportAnotherSession() : l10n.masjidReportThereWereTwo(),
                                                       .onTap = [this] { toggle(Mode::two); },
                                                       .selected = mode_ == Mode::two,
                                                       .key = ui::Key("masjidReportTwo")}),
                                           ReportChip({.label = l10n.masjidReportNotSure(),
                                                       .onTap = [this] { toggle(Mode::unsure); },
                                                       .selected = mode_ == Mode::unsure,
                                                       .key = ui::Key("masjidReportNotSure")})},
                              .spacing = 8,
                              .runSpacing = 8})}));
      if (mode_ == Mode::unsure) out.push_back(unsureQuestion(context));
    }
    return out;
  }

  // For a user who knows the direction but not the time: the claim carries neither a time nor a
  // number of minutes. It dereferences the listed iqamah, so it may be called just when there is
  // one, as controls() makes sure.
  ui::WidgetPtr unsureQuestion(ui::BuildContext& context) {
    const auto& a = widget().args;
    const auto& l10n = a.text.l10n();
    ui::WidgetPtr question = ui::Padding(
        {.padding = ui::EdgeInsets::fromLTRB(24, 18, 24, 0),
         .child = ui::Column(
             {.children = {ui::Text(l10n.masjidReportEarlierOrLater(a.text.time(*a.target.iqamah)),
                                    {.style = reportStyle(14, ui::Colors::white)}),
                           ui::SizedBox({.height = 10}),
                           ui::Wrap({.children = {ReportChip({.label = l10n.masjidReportItWasEarlier(),
                                                              .onTap = [this] { send(TimeClaim::earlier()); },
                                                              .key = ui::Key("masjidReportItWasEarlier")}),
                                                  ReportChip({.label = l10n.masjidReportItWasLater(),
                                                              .onTap = [this] { send(TimeClaim::later()); },
                                                              .key = ui::Key("masjidReportItWasLater")})},
                                     .spacing = 8,
                                     .runSpacing = 8})},
              .crossAxisAlignment = ui::CrossAxisAlignment::start})});
    // Fades in while rising 8 points.
    return ui::TweenAnimationBuilder<double>({.tween = ui::Tween<double>(reportReducesMotion(context) ? 1.0 : 0.0, 1.0),
                                              .duration = reportMotion(context, 240),
                                              .curve = ui::Curves::easeOutCubic,
                                              .builder = [](ui::BuildContext&, const double& v, const ui::WidgetPtr& child) {
                                                return ui::WidgetPtr(ui::Opacity(
                                                    {.opacity = v, .child = ui::Transform::translate(ui::Offset(0, 8 * (1 - v)), child)}));
                                              },
                                              .child = question});
  }

  ui::WidgetPtr strip(ui::BuildContext&, const std::vector<Chip>& chips) {
    const auto& a = widget().args;
    const auto& l10n = a.text.l10n();
    bool listed = a.target.iqamah.has_value();
    // The insets are children of the row and not padding around it, so they scroll along with the
    // chips. stripOffset() counts them too.
    ui::WidgetList row{ui::SizedBox({.width = kInset})};
    for (size_t i = 0; i < chips.size(); ++i) {
      if (i > 0) row.push_back(ui::SizedBox({.width = kChipGap}));
      row.push_back(chipView(l10n, chips[i], listed));
    }
    row.push_back(ui::SizedBox({.width = kInset}));
    // The mode is part of the key. Opening or closing the second-congregation question changes the
    // set of chips, and the new key makes the row centre itself again for the new set.
    std::string key = std::string("strip-") + (mode_ == Mode::two ? "two" : mode_ == Mode::unsure ? "unsure" : "none");
    // The offset is worked out later, during layout, so the lambda keeps its own copy of the
    // chips. The height of 78 is the sum of a cell's parts: 18 for the badge, 52 for the face and
    // 8 below.
    ui::WidgetPtr scroller = StartScrolled([chips](double w) { return MasjidReportTimeView::stripOffset(chips, w); },
                                           ui::Row({.children = std::move(row), .crossAxisAlignment = ui::CrossAxisAlignment::end}),
                                           78, ui::Key(key));
    ui::WidgetList caption;
    auto faint = reportStyle(11, ui::Colors::white.withOpacity(0.4));
    if (listed) {
      // In a right-to-left layout the row begins at the right, so earlier times lie there and both
      // arrows turn round. The arrows are part of the text and do not mirror by themselves.
      bool rtl = ui::Directionality::of(context()) == ui::TextDirection::rtl;
      caption = {ui::Text(std::string(rtl ? "→ " : "← ") + l10n.masjidReportEarlier(), {.style = faint}), ui::Spacer(),
                 ui::Text(l10n.masjidReportLater() + (rtl ? " ←" : " →"), {.style = faint})};
    } else if (!chips.empty()) {
      caption = {ui::Text(l10n.masjidReportAfterAthan(), {.style = faint})};
    }
    return ui::Column({.children = {scroller, ui::Padding({.padding = ui::EdgeInsets::symmetric(24, 4),
                                                           .child = ui::Row({.children = std::move(caption)})})}});
  }

  ui::WidgetPtr chipView(const AppLocalizations& l10n, const Chip& c, bool listed) {
    const auto& a = widget().args;
    bool military = a.text.militaryTime();
    // For chips that carry a time, which strip() writes through clockText(), so the result can be
    // dereferenced. The hour chips have an empty time and must not come here. The date is a mere
    // carrier for hour and minute.
    auto shown = [&](const std::string& hhmm) {
      auto m = minutesOf(hhmm);
      return formatPrayerTimeForDisplay(military, core::DateTime::utc(2000, 1, 1, *m / 60, *m % 60), false);
    };
    bool end = c.kind == Chip::Kind::hourEarlier || c.kind == Chip::Kind::hourLater;
    std::string semantics, badge, main, sub;
    ui::Color ink = ui::Colors::white;
    if (end) {
      main = c.kind == Chip::Kind::hourEarlier ? l10n.masjidReportHourEarlier() : l10n.masjidReportHourLater();
      semantics = main;
    } else if (c.kind == Chip::Kind::listed) {
      main = shown(c.time);
      badge = l10n.masjidReportListed();
      semantics = l10n.masjidReportListedSemantics(a.text.time(c.time));
    } else if (c.kind == Chip::Kind::athan) {
      main = shown(c.time);
      badge = l10n.masjidAthanHeading();
      semantics = a.text.time(c.time);
      ink = ui::Colors::white.withOpacity(0.7);
    } else {
      main = shown(c.time);
      // The sign gives the direction and the absolute value the wording: a listed 13:30 and a chip
      // at 13:20 give -10, drawn as 10 minutes in the colour for earlier. Without a listed time
      // the number counts from the athan and is spoken but not drawn.
      int n = std::abs(c.offset);
      if (!listed) {
        semantics = l10n.masjidReportChipAfterAthanSemantics(a.text.time(c.time), n);
        ink = ui::Color(0xFFC9D6E6);
      } else {
        sub = l10n.masjidReportMinutes(n);
        ink = c.offset < 0 ? ui::Color(0xFFF6CB98) : ui::Color(0xFFC9D6E6);
        semantics = c.offset < 0 ? l10n.masjidReportChipEarlierSemantics(a.text.time(c.time), n)
                                 : l10n.masjidReportChipLaterSemantics(a.text.time(c.time), n);
      }
    }
    bool muted = c.kind == Chip::Kind::athan;
    ui::BoxDecoration deco{.borderRadius = ui::BorderRadius::circular(12)};
    // The choice is tested first, so a listed chip that is also the chosen one takes the look of
    // the choice.
    if (c.selected) {
      deco.color = ZandrelColor::peach.withOpacity(0.12);
      deco.border = ui::Border::all(ZandrelColor::peach, 2);
    } else if (c.kind == Chip::Kind::listed) {
      deco.color = ui::Color(0xFF1A3358);
      deco.border = ui::Border::all(ui::Colors::white, 2);
    } else if (muted) {
      deco.border = ui::Border::all(ui::Colors::white.withOpacity(0.4), 1);
    } else {
      deco.color = ui::Colors::white.withOpacity(0.04);
      deco.border = ui::Border::all(ui::Colors::white.withOpacity(0.10), 1);
    }
    ui::WidgetList lines{ui::Text(main, {.style = reportStyle(end ? 11.5 : 14, ink, ui::FontWeight::w600),
                                         .textAlign = ui::TextAlign::center,
                                         .maxLines = end ? 3 : 1})};
    if (!sub.empty()) lines.push_back(ui::Text(sub, {.style = reportStyle(10, ui::Colors::white.withOpacity(0.5))}));
    ui::WidgetPtr face = ui::Container(
        {.alignment = ui::Alignment::center(),
         .padding = ui::EdgeInsets::symmetric(4, 2),
         .decoration = deco,
         .width = end ? kEndChip : kChip,
         .height = 52,
         .child = ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                                 .child = ui::Column({.children = std::move(lines), .mainAxisSize = ui::MainAxisSize::min})})});
    if (c.kind == Chip::Kind::listed && c.inert) face = ui::Opacity({.opacity = 0.85, .child = face});
    // The slot above the face keeps its 18 points even without a badge, so that the faces of the
    // whole row line up.
    ui::WidgetPtr top = ui::SizedBox(
        {.height = 18,
         .child = badge.empty() ? ui::WidgetPtr(ui::SizedBox({}))
                                : ui::Align({.alignment = ui::Alignment::bottomCenter(),
                                             .child = ui::Text(badge, {.style = reportStyle(9, ui::Colors::white.withOpacity(0.7), ui::FontWeight::w700)})})});
    // An inert chip has no claim and no handler. For the others the claim is fixed at build time
    // from the chip, the listed state and the mode, and the tap just sends it.
    std::function<void()> tap;
    if (!c.inert) {
      auto claim = MasjidReportTimeView::claimFor(c, listed, mode_);
      tap = [this, claim] { send(claim); };
    }
    ui::WidgetPtr cell = ui::Column({.children = {top, ReportPressable({.child = face, .onTap = tap, .pressedScale = 0.94}),
                                                  ui::SizedBox({.height = 8})},
                                     .mainAxisSize = ui::MainAxisSize::min});
    // The time can serve as the key because it does not repeat within a row: the longest one spans
    // 150 minutes, far less than the day after which clock texts start again.
    std::string key = end ? (c.kind == Chip::Kind::hourEarlier ? "masjidReportHourEarlier" : "masjidReportHourLater")
                          : "masjidReportChip" + c.time;
    return ui::Semantics({.label = semantics,
                          .button = true,
                          .selected = c.selected,
                          .enabled = !c.inert,
                          .onTap = tap,
                          .excludeSemantics = true,
                          .child = cell,
                          .key = ui::Key(key)});
  }

  // Shows the prayers of the day as cells and passes a tap on to onSwitch. The page itself changes
  // when the parent comes back with another target, which didUpdateWidget() picks up.
  ui::WidgetPtr switcher(ui::BuildContext& context) {
    const auto& a = widget().args;
    const auto& l10n = a.text.l10n();
    const auto& slots = *a.slots;
    int selected = -1;
    ui::WidgetList row{ui::SizedBox({.width = kInset})};
    for (size_t i = 0; i < slots.size(); ++i) {
      const auto& s = slots[i];
      // The fact alone is not taken as enough to tell the slots apart; the key below adds a plus
      // sign for the same reason. If no slot matches, selected stays -1 and the row starts at its
      // beginning.
      bool on = s.target.fact() == a.target.fact() && s.dhuhrToo == a.dhuhrToo;
      if (on) selected = int(i);
      std::string time = s.target.iqamah ? a.text.time(*s.target.iqamah) : l10n.masjidReportNoTime();
      ui::Color ink = on ? ZandrelColor::peach : ui::Colors::white;
      ui::WidgetPtr face = ui::Container(
          {.alignment = ui::Alignment::center(),
           .padding = ui::EdgeInsets::symmetric(6, 4),
           .decoration = ui::BoxDecoration{.color = on ? ZandrelColor::peach.withOpacity(0.10) : ui::Colors::white.withOpacity(0.05),
                                           .border = ui::Border::all(on ? ZandrelColor::peach : ui::Colors::white.withOpacity(0.10), on ? 1.5 : 1),
                                           .borderRadius = ui::BorderRadius::circular(12)},
           .width = 76,
           .height = 54,
           .child = ui::FittedBox({.fit = ui::BoxFit::scaleDown,
                                   .child = ui::Column({.children = {ui::Text(s.target.label, {.style = reportStyle(13, ink, ui::FontWeight::w600)}),
                                                                     ui::Text(time, {.style = reportStyle(11, ink.withOpacity(0.7))})},
                                                        .mainAxisSize = ui::MainAxisSize::min})})});
      // The dot marks a prayer that has an answer today, green for a confirmation and amber for
      // another stance. It is looked up by fact alone, so two slots with the same fact show the
      // same dot.
      auto st = a.todayStances.find(s.target.fact());
      if (st != a.todayStances.end()) {
        ui::WidgetPtr dot = ui::Container({.decoration = ui::BoxDecoration{.color = st->second == ReportStance::confirm ? green : amber,
                                                                           .shape = ui::BoxShape::circle},
                                           .width = 7,
                                           .height = 7});
        face = ui::Stack({.children = {face, ui::Padding({.padding = ui::EdgeInsets::all(5), .child = dot})},
                          .alignment = ui::AlignmentDirectional::topEnd()});
      }
      // The slot and the callback are copied into the handler, which can run long after this
      // build's locals are gone.
      auto tap = [f = a.onSwitch, s] {
        if (f) f(s);
      };
      if (i > 0) row.push_back(ui::SizedBox({.width = 6}));
      row.push_back(ui::Semantics({.label = l10n.accessibilityPrayerLabel(s.target.label, time),
                                   .button = true,
                                   .selected = on,
                                   .onTap = tap,
                                   .excludeSemantics = true,
                                   .child = ReportPressable({.child = face, .onTap = tap, .pressedScale = 0.96}),
                                   .key = ui::Key("masjidReportSlot" + s.target.fact() + (s.dhuhrToo ? "+" : ""))}));
    }
    row.push_back(ui::SizedBox({.width = kInset}));
    int n = int(slots.size());
    return ui::Column({.children = {ReportLabel(context, {.text = l10n.prayer(), .top = 4}),
                                    StartScrolled([selected, n](double w) { return MasjidReportTimeView::switcherOffset(selected, n, w); },
                                                  ui::Row({.children = std::move(row)}), 54, ui::Key("masjidReportSwitcher")),
                                    ui::SizedBox({.height = 14})},
                       .crossAxisAlignment = ui::CrossAxisAlignment::stretch});
  }

  Mode mode_ = Mode::none;
  bool changing_ = false;
};

}  // namespace

std::unique_ptr<ui::StateBase> MasjidReportTimeView::createState() const { return std::make_unique<TimeViewState>(); }

std::vector<Chip> MasjidReportTimeView::strip(const std::optional<std::string>& listed,
                                              const std::optional<std::string>& athan, Mode mode, const core::Json& claim) {
  std::vector<Chip> out;
  std::string claimed = claimString(claim, "time");
  std::string change = claimString(claim, "change");
  // Tells the hour chips from the other claims with the same direction: an exact time or a bare
  // "earlier" has no approx_minutes, and then neither end of the row is marked.
  bool approx = claim.is_object() && claim.contains("approx_minutes") && claim["approx_minutes"].is_number();
  if (auto l = minutesOf(listed)) {
    bool two = mode == Mode::two;
    if (!two)
      out.push_back({.kind = Chip::Kind::hourEarlier, .time = {}, .offset = -60, .inert = false,
                     .selected = approx && change == "earlier"});
    // Steps of five minutes around the listed time: for 13:30 the usual row runs from 12:45 to
    // 14:15, 19 chips between the two hour chips. In two mode it runs from 12:30 to 15:00 without
    // them, and the listed chip is inert because the time asked for is that of another
    // congregation.
    for (int d = two ? -60 : -45; d <= (two ? 90 : 45); d += 5) {
      Chip c{.kind = d == 0 ? Chip::Kind::listed : Chip::Kind::time, .time = clockText(*l + d), .offset = d};
      c.inert = d == 0 && two;
      // The mark needs an exact match of the texts, so an earlier answer that is not on the
      // five-minute grid marks no chip.
      c.selected = !claimed.empty() && c.time == claimed;
      out.push_back(c);
    }
    if (!two)
      out.push_back({.kind = Chip::Kind::hourLater, .time = {}, .offset = 60, .inert = false,
                     .selected = approx && change == "later"});
    return out;
  }
  // Reached without a usable listed time. The athan is then the anchor, and without that the row
  // is empty.
  auto a = minutesOf(athan);
  if (!a) return out;
  out.push_back({.kind = Chip::Kind::athan, .time = clockText(*a), .offset = 0, .inert = true});
  // Starts at the first multiple of five after the athan, not at it: 12:07 is 727 and gives 730,
  // or 12:10, with offset 3; 12:05 gives 12:10 as well. The last chip for 12:07 is 13:35, within
  // 90 minutes. The offset is taken from the unwrapped minutes, so it stays right past midnight.
  for (int m = (*a / 5 + 1) * 5; m <= *a + 90; m += 5) {
    Chip c{.kind = Chip::Kind::time, .time = clockText(m), .offset = m - *a};
    c.selected = !claimed.empty() && c.time == claimed;
    out.push_back(c);
  }
  return out;
}

// The two null results differ in use: on the listed chip null becomes a confirmation in send(),
// while the athan chip is inert and chipView() does not ask for its claim. The hour chips give a
// direction and about 60 minutes, but no time.
std::shared_ptr<const TimeClaim> MasjidReportTimeView::claimFor(const Chip& chip, bool listed, Mode mode) {
  switch (chip.kind) {
    case Chip::Kind::listed:
    case Chip::Kind::athan: return nullptr;
    case Chip::Kind::hourEarlier: return TimeClaim::earlier(std::nullopt, 60);
    case Chip::Kind::hourLater: return TimeClaim::later(std::nullopt, 60);
    case Chip::Kind::time: break;
  }
  // With nothing listed, or when asked for a second congregation, the time stands for itself.
  // Otherwise the sign of the offset decides, not the clock text: with 00:10 listed, the chip
  // 23:55 has offset -15 and is rightly earlier.
  if (!listed || mode == Mode::two) return TimeClaim::additional(chip.time);
  return chip.offset > 0 ? TimeClaim::later(chip.time) : TimeClaim::earlier(chip.time);
}

// With the answer controls 0.8, or 0.92 with the switcher (0.7 and 0.84 hid the third answer,
// which wraps to a line of its own, under the footer).
double MasjidReportTimeView::heightRatio(bool hasSlots, bool showsReceiptOnly) {
  if (hasSlots) return showsReceiptOnly ? 0.6 : 0.92;
  return showsReceiptOnly ? 0.46 : 0.8;
}

// Centres the listed chip. The usual 21 chips make 48 + 120 + 192 + 1064 = 1424 points and the
// listed one starts at 684, so in a viewport of 360 the offset is 684 + 28 - 180 = 532. Rows
// without a listed chip start at 0; an empty one leaves there too, after the subtraction-free
// search.
double MasjidReportTimeView::stripOffset(const std::vector<Chip>& chips, double viewport) {
  auto k = std::find_if(chips.begin(), chips.end(), [](const Chip& c) { return c.kind == Chip::Kind::listed; });
  if (k == chips.end()) return 0;
  double start = kInset, total = 2 * kInset + kChipGap * double(chips.size() - 1);
  for (auto it = chips.begin(); it != chips.end(); ++it) {
    total += widthOf(*it);
    if (it < k) start += widthOf(*it) + kChipGap;
  }
  // The upper bound is held at 0 or more because clamp needs its bounds in order, and a viewport
  // wider than the row would make it negative.
  return std::clamp(start + widthOf(*k) / 2 - viewport / 2, 0.0, std::max(0.0, total - viewport));
}

// The same for the switcher, in its own numbers: a cell of 76 and a gap of 6 make 82, 24 is the
// inset and 38 half a cell. The fourth of six cells in a viewport of 360 gives 246 + 62 - 180 =
// 128, below the limit of 174. These have to change along with the sizes in switcher().
double MasjidReportTimeView::switcherOffset(int selected, int count, double viewport) {
  if (selected < 0) return 0;
  return std::clamp(selected * 82.0 + 24 + 38 - viewport / 2, 0.0, std::max(0.0, count * 82.0 + 48 - 6 - viewport));
}

}  // namespace tessarin
