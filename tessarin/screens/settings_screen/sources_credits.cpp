/*
 * Builds the credit cards and pages, plus a speaker promotion card and a row of social links. The
 * religious sources come from a fixed per-language table, while the data credits mix fixed lines
 * with the authorities found in the prayer-time manager's registry at build. Both pages resolve
 * the app language first, collect a flat list of rows and hand it to one shared page frame. Link
 * taps are started without waiting for their outcome. The widgets keep no state here: the one
 * lasting object is the source table, built at its first lookup and shared from then on.
 */
#include "tessarin/screens/settings_screen/sources_credits.h"

#include <cmath>

#include "runtime/future_utils.h"
#include "tessarin/backend/managers/prayer_time_manager.h"
#include "tessarin/backend/official_times/authority_registry.h"
#include "tessarin/backend/official_times_store/official_times_store.h"
#include "tessarin/backend/prayer/language_code.h"
#include "tessarin/l10n/generated/app_localizations.h"
#include "tessarin/screens/settings_screen/maker_links.h"
#include "tessarin/utils/dimensions.h"
#include "tessarin/utils/zandrel_colors.h"
#include "tessarin/widgets/screenshot_scope.h"
#include "tessarin/widgets/zandrel_icons.h"
#include "tessarin/widgets/settings_item_widget.h"
#include "tessarin/widgets/shared_components.h"
#include "tessarin/widgets/zandrel_text_styles.h"
#include "ui/controls/controls.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/localizations.h"
#include "ui/widgets/navigator.h"
#include "ui/widgets/provider.h"
#include "ui/widgets/scroll_view.h"
#include "ui/widgets/text.h"

namespace tessarin {
namespace {

using Kind = ReligiousTextSourceKind;

// These two names are the visible credit text only. The helpers below spell out the host again in
// the link, so changing a constant alters what the card says but not where it leads.
constexpr const char* kQuranEnc = "quranenc.com";
constexpr const char* kHadeethEnc = "hadeethenc.com";

// Fills the source by position: kind, title, credit, version, link. The key becomes the last path
// segment of the link, so it must be spelled as the site spells it; nothing here checks it. Title
// and version are neighbouring strings, and swapping them would still compile.
ReligiousTextSource quranEnc(const std::string& key, std::string title, std::string version) {
  return {Kind::quranTranslation, std::move(title), kQuranEnc, std::move(version), "https://quranenc.com/en/browse/" + key};
}
// The language code does two jobs: "ar" selects the Arabic title and every other code the English
// one, and the same code goes unchanged into the link's path. A French entry therefore shows the
// English title but opens the "fr" home page.
ReligiousTextSource hadeethEnc(const std::string& lang, std::string version) {
  return {Kind::hadith, lang == "ar" ? "موسوعة الأحاديث النبوية" : "Encyclopedia of Translated Prophetic Hadiths", kHadeethEnc,
          std::move(version), "https://hadeethenc.com/" + lang + "/home"};
}
// Language and id together form the link, so "es" with 1081 gives a path holding both segments.
// The version stays unset, which leaves the author credit alone on the card's second line.
ReligiousTextSource islamHouseBook(const std::string& lang, int64_t id, std::string title, std::string credit) {
  return {Kind::hadith, std::move(title), std::move(credit), std::nullopt,
          "https://islamhouse.com/" + lang + "/books/" + std::to_string(id) + "/"};
}
// For entries whose link follows no common pattern. The link is a plain string, not an optional,
// so a card made from it can always be tapped; the credit may be left out, as the Arabic list
// does.
ReligiousTextSource hadith(std::string title, std::optional<std::string> credit, std::string link) {
  return {Kind::hadith, std::move(title), std::move(credit), std::nullopt, std::move(link)};
}

// Returns the list for an exact code match, or null when the table has none. It does no
// normalising: a regional form such as "fr-CA" finds nothing, so callers reduce the code
// beforehand.
const std::vector<ReligiousTextSource>* sourcesByLanguage(std::string_view lang) {
  // The table is allocated once and never freed, so a returned pointer stays good for the rest of
  // the process, even while other statics are being destroyed. The order inside each list is the
  // order of the cards on the page.
  static const auto* table = new std::vector<std::pair<std::string, std::vector<ReligiousTextSource>>>{
      {"en",
       {quranEnc("english_rwwad", "English Translation - Rowwad Translation Center", "1.0.21"),
        quranEnc("english_saheeh", "English Translation - Noor International Center", "1.1.2"),
        {Kind::quranTranslation, "The Meaning of the Glorious Koran", "Marmaduke Pickthall", std::nullopt, std::nullopt}}},
      {"fr",
       {quranEnc("french_hameedullah", "French Translation - Muhammad Hamidullah", "1.0.3"),
        quranEnc("french_montada", "French translation - Noor International Center", "1.0.0"), hadeethEnc("fr", "1.17.0")}},
      {"tr",
       {quranEnc("turkish_shahin", "Turkish Translation - Ali Özek, Hayreddin Karaman and others", "1.0.0"),
        quranEnc("turkish_rwwad", "Turkish Translation - Rowwad Translation Center", "1.0.4"),
        quranEnc("turkish_shaban", "Turkish Translation - Shaban Britch", "1.1.0"), hadeethEnc("tr", "1.71.0")}},
      {"de",
       {quranEnc("german_aburida", "German Translation - Abu Rida Muhammad ibn Ahmad ibn Rassoul", "1.1.5"),
        quranEnc("german_rwwad", "German Translation - Rowwad Translation Center", "1.0.16"), hadeethEnc("de", "1.58.0"),
        islamHouseBook("de", 2829496, "Auszüge aus Riyad us Salihin Die Gärten der Rechtschaffenen",
                       "Yahya ibn Sharaf an-Nawawi, Abu Imran Mustafa Saleh"),
        islamHouseBook("de", 247027, "Hisnul Muslim – Bittgebete aus dem Qur’an und der Sunnah", "Said ibn Ali ibn Wahf al-Qahtani"),
        hadith("Erläuterung des Bittgebets Qunūt al-Witr", "Abdur-Razzaq al-Badr, Abu Imran Mustafa Saleh",
               "https://d1.islamhouse.com/data/de/ih_books/single/de_Qunut_al-Witr.pdf"),
        hadith("Riyadhu s-Salihin", "Islam Datenbank, Abu Imran Mustafa Saleh", "https://islamdatenbank.de/riyadhu-s-salihin"),
        hadith("Die Stellung des Gebets im Islam", "IslamQA", "https://islamqa.info/de/answers/12343")}},
      {"es",
       {quranEnc("spanish_montada_eu", "Spanish Translation - Noor International Center", "1.0.1"),
        quranEnc("spanish_garcia", "Spanish Translation - Muhammad Isa García", "1.0.2"), hadeethEnc("es", "1.23.0"),
        islamHouseBook("es", 311773, "Versión Resumida de Los Jardines de los Justos", "Yahya ibn Sharaf an-Nawawi"),
        islamHouseBook("es", 2846934, "La fortaleza del musulmán: súplicas del Corán y la Sunnah", "Said ibn Ali ibn Wahf al-Qahtani"),
        islamHouseBook("es", 1081, "La Fortaleza del Musulmán, súplicas del Corán y la Sunnah",
                       "Said ibn Ali ibn Wahf al-Qahtani, Abdulrahman Ahmad Kahale")}},
      {"it",
       {{Kind::quranTranslation, "Il Nobile Corano E la traduzione dei suoi significati in lingua italiana", "Rowwad Translation Center",
         std::nullopt, "https://islamhouse.com/it/books/407358/"},
        hadeethEnc("it", "1.14.0"),
        islamHouseBook("it", 2829805, "Gli atti di Sunnah e le invocazioni quotidiane del Profeta", "Khalid ibn Abdullah al-Husainan"),
        islamHouseBook("it", 2829400, "La fortezza del Musulmano", "Said ibn Ali ibn Wahf al-Qahtani"),
        islamHouseBook("it", 2836711, "Le suppliche autentiche e la Lode ad Allāh l’Altissimo", "Said ibn Ali ibn Wahf al-Qahtani"),
        hadith("Digiuno obbligatorio e digiuno straordinario", "Islam vero", "https://islamvero.blogspot.com/")}},
      {"nl",
       {quranEnc("dutch_center", "Dutch Translation - Rowwad Translation Center", "2.0.10"), hadeethEnc("nl", "1.13.0"),
        hadith("De Sunnah gebeden die in samenhang zijn met de Verplichte gebeden", "Islam: Vraag & Antwoord",
               "https://islamvraagenantwoord.blogspot.com/"),
        islamHouseBook("nl", 2846933, "Hiesn moslim de adhkar(gedenkingen) uit de Koran en de Soenna", "Said ibn Ali ibn Wahf al-Qahtani"),
        islamHouseBook("nl", 823037, "Veelvoorkomende fouten in het gebed", "Muhammad ibn Salih al-Munajjid"),
        hadith("Ramadan", "Muhammad ibn Salih al-Munajjid", "https://islamhouse.com/nl/articles/232801/"),
        hadith("De Waardevolle Nacht of Laylat al-Qadr, wat is dat?", "Marokko.nl", "https://www.marokko.nl/"),
        islamHouseBook("nl", 291565, "De veertig hadith van Imam an-Nawawi", "Yahya ibn Sharaf an-Nawawi")}},
      {"ar", {hadith("dorar.net", std::nullopt, "https://dorar.net/"), hadeethEnc("ar", "1.8.0")}},
  };
  // A linear search is enough for eight languages. Should a code be entered twice, the first entry
  // wins and the later one is never reached.
  for (const auto& [code, list] : *table) {
    if (code == lang) return &list;
  }
  // Null means "no list of its own", not "no sources"; the caller decides on the fallback.
  return nullptr;
}

// Takes the size exactly as given. The full pages pass fixed sizes such as 14, while the widgets
// that scale with the screen pass values already taken from Dimensions.
ui::TextStyle creditsPoppins(double size, ui::Color color, ui::FontWeight weight = ui::FontWeight::w400) {
  return ui::TextStyle{.color = color, .fontSize = size, .fontWeight = weight, .fontFamily = "Poppins"};
}

// Falls back to "en" when no locale is found above the context, then brings the code to its
// canonical form so it can match the table and the attribution codes.
std::string appLanguage(ui::BuildContext& context) {
  auto locale = ui::Localizations::maybeLocaleOf(context);
  return canonicalLanguageCode(locale ? locale->languageCode() : "en");
}

// Drops the future on purpose: a tap handler has nothing to wait for, and the second argument only
// labels the call.
void open(const std::string& link) { runtime::unawaited(openExternal(link), "credit link"); }

// A page of the credits: a back button and the title above a list with 24 at the sides and 20
// above and below.
ui::WidgetPtr creditsPage(ui::BuildContext& context, const std::string& title, const std::string& screen, ui::WidgetList rows) {
  // The closure below keeps a raw pointer to the context and uses it at tap time, so it relies on
  // the page's element still being mounted. Do not hand it to anything that outlives the page.
  ui::BuildContext* c = &context;
  // The canPop check makes the button do nothing when the page is the navigator's only route,
  // instead of popping the last page away.
  auto back = [c] {
    if (ui::Navigator::canPop(*c)) ui::Navigator::pop(*c);
  };
  bool rtl = ui::Directionality::maybeOf(context) == ui::TextDirection::rtl;
  // The handler is set twice because Semantics serves assistive technology and GestureDetector
  // serves touches. The opaque hit test makes the whole 48 by 48 box respond, not just the 20-wide
  // icon in it. The half turn by pi reuses the chevron of the settings link, pointing the other
  // way.
  ui::WidgetPtr bar = ui::Row(
      {.children = {ui::Semantics({.label = "Back",
                                   .button = true,
                                   .onTap = back,
                                   .excludeSemantics = true,
                                   .child = ui::GestureDetector(
                                       {.onTap = back,
                                        .behavior = ui::HitTestBehavior::opaque,
                                        .child = ui::SizedBox({.width = 48, .height = 48,
                                                               .child = ui::Center({.child = ui::Transform(
                                                                                        {.transform = ui::Transform2D::rotation(M_PI),
                                                                                         .alignment = ui::Alignment::center(),
                                                                                         .child = ZandrelIconView(ZandrelIcon::chevron, 20, ui::Colors::white)})})})})}),
                    ui::Expanded({.child = ui::Semantics({.header = true,
                                                          .child = ui::Text(title, {.style = creditsPoppins(18, ui::Colors::white, ui::FontWeight::w600),
                                                                                    .maxLines = 2})})})}});
  (void)rtl;
  // Only the rows scroll; the bar stays put above them. Expanded is needed because the scroll view
  // must get a bounded height inside the column. The rows are moved in, so the list is spent after
  // this statement.
  return ScreenshotScope(
      {.labels = {{"screen", screen}},
       .active = true,
       .child = ui::Scaffold(
           {.body = ui::SafeArea({.child = ui::Column(
                                      {.children = {ui::Padding({.padding = ui::EdgeInsets::symmetric(8, 4), .child = bar}),
                                                    ui::Expanded({.child = ui::SingleChildScrollView(
                                                                      {.padding = ui::EdgeInsets::only(24, 20, 24, 20),
                                                                       .child = ui::Column({.children = std::move(rows),
                                                                                            .crossAxisAlignment = ui::CrossAxisAlignment::stretch})})})},
                                       .crossAxisAlignment = ui::CrossAxisAlignment::stretch})}),
            .backgroundColor = ZandrelColor::sheetNavy})});
}

ui::WidgetPtr description(const std::string& text) {
  return ui::Text(text, {.style = creditsPoppins(14, ui::Colors::white.withOpacity(0.6))});
}

// The source is borrowed from a list that lives only during the page's build, so whatever the card
// needs later has to be copied out of it.
ui::WidgetPtr sourceCard(const AppLocalizations& l10n, const ReligiousTextSource& s) {
  // An unset field and an empty string are treated alike, so neither leaves a stray separator.
  // With both fields present the second line reads "credit · version text"; with only a credit it
  // is the credit alone; with neither, the line and its 4-high gap are left out.
  std::vector<std::string> parts;
  if (s.credit && !s.credit->empty()) parts.push_back(*s.credit);
  if (s.version && !s.version->empty()) parts.push_back(l10n.sourcesCreditsVersion(*s.version));
  std::string second;
  for (const auto& p : parts) second += (second.empty() ? "" : " · ") + p;
  ui::WidgetList text{ui::Text(s.title, {.style = creditsPoppins(14, ui::Colors::white, ui::FontWeight::w500)})};
  if (!second.empty()) {
    text.push_back(ui::SizedBox({.height = 4}));
    text.push_back(ui::Text(second, {.style = creditsPoppins(12, ui::Colors::white.withOpacity(0.6))}));
  }
  ui::WidgetList row{ui::Expanded({.child = ui::Column({.children = std::move(text), .crossAxisAlignment = ui::CrossAxisAlignment::start})})};
  // The icon is the visual sign that the card opens something, so it follows the same condition as
  // the tap handler below.
  if (s.link) {
    row.push_back(ui::SizedBox({.width = 12}));
    row.push_back(ZandrelIconView(ZandrelIcon::externalLink, 16, ZandrelColor::peach));
  }
  ui::WidgetPtr card = ui::Container({.padding = ui::EdgeInsets::all(14),
                                      .decoration = AppTheme().navyCardDecoration,
                                      .child = ui::Row({.children = std::move(row)})});
  // One spoken label stands in for the separate texts, which excludeSemantics hides so they are
  // not read twice. A comma replaces the dot of the visible line: "title, credit · version text".
  std::string label = s.title + (second.empty() ? "" : ", " + second);
  if (s.link) {
    // Copied by value because the handlers run long after the build, when the source list is gone.
    std::string link = *s.link;
    card = ui::Semantics({.label = label,
                          .link = true,
                          .onTap = [link] { open(link); },
                          .excludeSemantics = true,
                          .child = ui::GestureDetector({.onTap = [link] { open(link); },
                                                        .behavior = ui::HitTestBehavior::opaque,
                                                        .child = card})});
  } else {
    card = ui::Semantics({.label = label, .excludeSemantics = true, .child = card});
  }
  // Each card carries its own 12 gap below, so the page adds no spacers between cards. After the
  // last card this adds to the page's bottom padding: 12 + 20 = 32.
  return ui::Padding({.padding = ui::EdgeInsets::only(0, 0, 0, 12), .child = card});
}

}  // namespace

// The Arabic text's entry comes first for every language, followed by the language's own list. For
// "ar" that makes 1 + 2 = 3 entries. The result is a fresh copy, so callers may change it without
// touching the shared table.
std::vector<ReligiousTextSource> religiousTextSourcesFor(std::string_view languageCode) {
  std::vector<ReligiousTextSource> out{
      {Kind::quranArabic, "Tanzil Project",
       "Tanzil Quran Text, Copyright (C) 2007-2021 Tanzil Project, License: Creative Commons Attribution 3.0", "1.1",
       "https://tanzil.net/"}};
  const auto* list = sourcesByLanguage(languageCode);
  // A language without a list gets the English one: "pt" gives 1 + 3 = 4 entries, none of them
  // hadith. The line after this dereferences the pointer unchecked, so the "en" entry must stay in
  // the table.
  if (!list) list = sourcesByLanguage("en");
  out.insert(out.end(), list->begin(), list->end());
  return out;
}

// Picks the attribution in three steps: the asked language, then English, then the authority's
// name. The code is canonicalised here, so callers may pass it in raw form.
std::string authorityCredit(const PublishedAuthority& authority, std::string_view languageCode) {
  std::string lang = canonicalLanguageCode(languageCode);
  // The outer loop runs over the wanted languages, so the asked language wins even if English is
  // listed earlier. The string must stay alive through the loop, as only its character pointer is
  // held. When the language is already "en", the list is simply searched twice.
  for (const char* wanted : {lang.c_str(), "en"}) {
    for (const auto& [code, text] : authority.authority.attribution) {
      // An empty text counts as missing, so the search goes on to the next choice rather than
      // returning a blank credit.
      if (code == wanted && !text.empty()) return text;
    }
  }
  return authority.name(lang);
}

// Draws one card holding any number of lines, each with its own optional link, so a single card
// can open several places. The 4 above and below each line belongs to its tap area and leaves 8
// between two neighbouring texts. Without lines the padded box is still drawn, empty.
ui::WidgetPtr CreditCard::build(ui::BuildContext&) const {
  ui::WidgetList children;
  for (const auto& line : lines) {
    ui::TextStyle style = line.secondary ? creditsPoppins(12, ZandrelColor::peach) : creditsPoppins(14, ui::Colors::white);
    ui::WidgetPtr text = ui::Padding({.padding = ui::EdgeInsets::symmetric(0, 4), .child = ui::Text(line.text, {.style = style})});
    if (line.link) {
      // The handlers own a copy of the link, so they do not depend on this widget object staying
      // alive.
      std::string link = *line.link;
      text = ui::Semantics({.label = line.text,
                            .button = true,
                            .onTap = [link] { open(link); },
                            .excludeSemantics = true,
                            .child = ui::GestureDetector(
                                {.onTap = [link] { open(link); }, .behavior = ui::HitTestBehavior::opaque, .child = text})});
    } else {
      text = ui::Semantics({.label = line.text, .excludeSemantics = true, .child = text});
    }
    children.push_back(std::move(text));
  }
  return ui::Padding({.padding = ui::EdgeInsets::only(0, 0, 0, 12),
                      .child = ui::Container({.padding = ui::EdgeInsets::all(14),
                                              .decoration = AppTheme().navyCardDecoration,
                                              .child = ui::Column({.children = std::move(children),
                                                                   .crossAxisAlignment = ui::CrossAxisAlignment::start})})});
}

// The row on the settings tab that leads to the sources page. The side margin and the font scale
// with the screen, whereas the inner padding and the icon keep fixed sizes.
ui::WidgetPtr SourcesCreditsLink::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  std::string title = l10n.sourcesCreditsTitle();
  ui::BuildContext* c = &context;
  // The navigator is looked up at the tap, not at build, and without one the tap does nothing. The
  // future of the push is dropped because no result is expected back from the page.
  auto tap = [c] {
    auto* nav = ui::Navigator::maybeOf(*c);
    if (!nav) return;
    runtime::unawaited(nav->push(std::make_unique<ui::MaterialPageRoute>(
                           [](ui::BuildContext&) -> ui::WidgetPtr { return SourcesCreditsPage(); },
                           ui::RouteSettings{.name = "/sources_credits"})),
                       "sources page");
  };
  double d24 = Dimensions::dynamicSizeOf(24);
  // The empty 16-wide box on the leading side balances the 16-wide chevron on the other; without
  // it the centred title would sit off the card's middle. The height of 43 is a minimum, so a
  // title that wraps can make the card taller.
  return ui::Semantics(
      {.label = title,
       .button = true,
       .onTap = tap,
       .excludeSemantics = true,
       .child = ui::Padding(
           {.padding = ui::EdgeInsets::symmetric(d24, 0),
            .child = ui::GestureDetector(
                {.onTap = tap,
                 .behavior = ui::HitTestBehavior::opaque,
                 .child = ui::Container(
                     {.padding = ui::EdgeInsets::symmetric(16, 0),
                      .decoration = AppTheme().navyCardDecoration,
                      .constraints = ui::BoxConstraints(0, ui::kInfinity, 43, ui::kInfinity),
                      .child = ui::Row({.children = {ui::SizedBox({.width = 16}),
                                                     ui::Expanded({.child = ui::Text(title, {.style = creditsPoppins(Dimensions::fontSize14(), ui::Colors::white),
                                                                                             .textAlign = ui::TextAlign::center})}),
                                                     ZandrelIconView(ZandrelIcon::chevron, 16, ui::Colors::white.withOpacity(0.6))}})})})})});
}

// Groups the flat source list under headings. For "ar" the rows are the description, a heading
// with one card, and a heading with two cards, six in all.
ui::WidgetPtr SourcesCreditsPage::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  auto sources = religiousTextSourcesFor(appLanguage(context));
  ui::WidgetList rows{description(l10n.sourcesCreditsDescription())};
  // This order is the order of the sections on screen. A new kind must be added here, or its
  // sources are silently left out, and to the heading choice below, which titles whatever is not
  // one of the first two kinds as hadith.
  for (Kind kind : {Kind::quranArabic, Kind::quranTranslation, Kind::hadith}) {
    bool any = false;
    // Checks for a match before adding the heading, so a kind without sources leaves no bare
    // title. Arabic has no translation section for this reason, and English no hadith section.
    for (const auto& s : sources) any = any || s.kind == kind;
    if (!any) continue;
    std::string heading = kind == Kind::quranArabic        ? l10n.sourcesCreditsQuranArabic()
                          : kind == Kind::quranTranslation ? l10n.sourcesCreditsQuranTranslations()
                                                           : l10n.sourcesCreditsHadith();
    rows.push_back(ui::Padding({.padding = ui::EdgeInsets::only(0, 20, 0, 8),
                                .child = ui::Semantics({.header = true,
                                                        .child = ui::Text(heading, {.style = creditsPoppins(16, ZandrelColor::peach,
                                                                                                     ui::FontWeight::w600)})})}));
    // A second pass over the same list keeps the table's order within each section.
    for (const auto& s : sources) {
      if (s.kind == kind) rows.push_back(sourceCard(l10n, s));
    }
  }
  return creditsPage(context, l10n.sourcesCreditsTitle(), "sources_credits", std::move(rows));
}

// Six rows are fixed: the description, a gap and four cards. The registry's authorities go between
// the first card and the other three, so three published authorities make nine rows.
ui::WidgetPtr DataCreditsPage::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  std::string lang = appLanguage(context);
  ui::WidgetList rows{description(l10n.dataCreditsDescription()), ui::SizedBox({.height = 16}),
                      CreditCard({{l10n.dataCreditsJakim(), std::string("https://www.e-solat.gov.my"), false}})};
  // Both the manager and its registry may be absent. The page then leaves out the authority cards
  // and still shows the fixed credits.
  if (auto* prayers = ui::maybeRead<PrayerTimeManager>(context)) {
    auto registry = prayers->officialTimesReader().registry();
    if (registry) {
      // The credit text follows the app language through authorityCredit. No link is given, so
      // these cards are plain text that cannot be tapped.
      for (const auto& authority : registry->published) rows.push_back(CreditCard({{authorityCredit(authority, lang), std::nullopt, false}}));
    }
  }
  // Two lines share one card so that the licence link stays next to the map credit it belongs to.
  // The last flag marks it as secondary, which gives it the smaller peach style.
  rows.push_back(CreditCard({{l10n.dataCreditsOpenStreetMap(), std::string("https://www.openstreetmap.org/copyright"), false},
                             {l10n.dataCreditsZoneMapLink(), std::string(kZoneMapLicenceUrl), true}}));
  rows.push_back(CreditCard({{l10n.dataCreditsGeoBoundaries(), std::string("https://www.geoboundaries.org/"), false}}));
  rows.push_back(CreditCard({{l10n.dataCreditsGeoNames(), std::string("https://www.geonames.org/"), false}}));
  return creditsPage(context, l10n.dataCreditsTitle(), "data_credits", std::move(rows));
}

// Unlike the credit pages, this card passes nearly all its sizes through the scaling helper, so a
// new element should do the same to keep its proportions.
ui::WidgetPtr SmartSpeakerCard::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  auto d = [](double v) { return Dimensions::dynamicSizeOf(v); };
  std::string preorder = l10n.settingsSmartSpeakerPreorder();
  // Captures nothing, so the handler does not depend on the context or on this widget, and the
  // same one serves both the semantics node and the gesture detector.
  auto tap = [] { runtime::unawaited(openMakerAddress(MakerAddress::website, "/speaker"), "smart speaker"); };
  ui::WidgetPtr badge = ui::Container({.padding = ui::EdgeInsets::symmetric(d(6), d(2)),
                                       .decoration = ui::BoxDecoration{.color = ZandrelColor::peach.withOpacity(0.12),
                                                                       .borderRadius = ui::BorderRadius::circular(17)},
                                       .child = ui::Text(l10n.newBadge(), {.style = creditsPoppins(Dimensions::fontSize9(), ZandrelColor::peach,
                                                                                             ui::FontWeight::w600)})});
  ui::WidgetPtr button = ui::Semantics(
      {.label = preorder,
       .button = true,
       .onTap = tap,
       .excludeSemantics = true,
       .child = ui::GestureDetector({.onTap = tap,
                                     .child = ui::Container({.padding = ui::EdgeInsets::symmetric(d(14), d(7)),
                                                             .decoration = AppTheme().coralDecoration,
                                                             .child = ui::Text(preorder, {.style = creditsPoppins(Dimensions::fontSize12(),
                                                                                                           ZandrelColor::navy,
                                                                                                           ui::FontWeight::w600)})})})});
  // Puts the 10 gap on the button's trailing side, towards the discount text: left in
  // right-to-left layout, right otherwise. The direction comes from the caller's argument, not
  // from the context, so it has to agree with the surrounding layout or the gap lands on the outer
  // edge.
  ui::EdgeInsets around = args.isRightToLeft ? ui::EdgeInsets::only(d(10), 0, 0, 0) : ui::EdgeInsets::only(0, 0, d(10), 0);
  // The title is flexible, so a long one gives way to the badge, while a short one keeps the badge
  // right beside it. The button and the discount text sit in a Wrap, which moves the text to a
  // second line when the two do not fit side by side.
  return ui::Padding(
      {.padding = ui::EdgeInsets::symmetric(d(24), 0),
       .child = ui::Container(
           {.padding = ui::EdgeInsets::all(d(16)),
            .decoration = AppTheme().navyCardDecoration,
            .child = ui::Column(
                {.children = {ui::Row({.children = {ImageAssetWidget({.assetName = "smart-speaker-icon.png", .height = d(16)}),
                                                    ui::SizedBox({.width = d(8)}),
                                                    ui::Flexible({.child = ui::Text(l10n.settingsSmartSpeakerTitle(),
                                                                                    {.style = creditsPoppins(Dimensions::fontSize15(), ui::Colors::white,
                                                                                                      ui::FontWeight::w500)})}),
                                                    ui::SizedBox({.width = d(8)}), badge}}),
                              ui::SizedBox({.height = d(8)}),
                              ui::Text(l10n.settingsSmartSpeakerBody(), {.style = creditsPoppins(Dimensions::fontSize12(), ui::Colors::white.withOpacity(0.36))}),
                              ui::SizedBox({.height = d(12)}),
                              ui::Wrap({.children = {ui::Padding({.padding = around, .child = button}),
                                                     ui::Padding({.padding = ui::EdgeInsets::symmetric(0, d(6)),
                                                                  .child = ui::Text(l10n.settingsSmartSpeakerDiscount(),
                                                                                    {.style = creditsPoppins(Dimensions::fontSize12(), ZandrelColor::peach)})})},
                                        .runSpacing = d(8),
                                        .crossAxisAlignment = ui::WrapCrossAlignment::center})},
                 .crossAxisAlignment = ui::CrossAxisAlignment::start})})});
}

// Builds the row from a small local table, so adding a network takes one more entry with its
// image, spoken label and address.
ui::WidgetPtr SocialMediaLinks::build(ui::BuildContext& context) const {
  const auto& l10n = *AppLocalizations::of(context);
  // The image name is a bare pointer, which works because the entries use string literals; a name
  // put together at run time would need a string that owns its text.
  struct Network {
    const char* asset;
    std::string label;
    MakerAddress address;
  };
  std::vector<Network> networks{{"settings/tiktok.webp", l10n.onboardingSourceTikTok(), MakerAddress::tiktok},
                                {"settings/instagram.webp", l10n.onboardingSourceInstagram(), MakerAddress::instagram},
                                {"settings/twitter.webp", l10n.settingsSocialX(), MakerAddress::x}};
  ui::WidgetList row;
  for (const auto& n : networks) {
    // The gap goes before each button except the first, so none trails at the end and the row
    // stays truly centred. Three buttons take 3 × 40 + 2 × 28 = 176.
    if (!row.empty()) row.push_back(ui::SizedBox({.width = 28}));
    // Copied out of the loop entry because the table is destroyed when build returns, while the
    // handler runs later.
    MakerAddress address = n.address;
    auto tap = [address] { runtime::unawaited(openMakerAddress(address), "social link"); };
    row.push_back(ui::Semantics(
        {.label = n.label,
         .button = true,
         .onTap = tap,
         .excludeSemantics = true,
         .child = ui::GestureDetector(
             {.onTap = tap,
              .child = ui::Container({.alignment = ui::Alignment::center(),
                                      .decoration = ui::BoxDecoration{.color = ZandrelColor::navy, .shape = ui::BoxShape::circle},
                                      .width = 40,
                                      .height = 40,
                                      .child = ImageAssetWidget({.assetName = n.asset, .height = 20, .width = 20})})})}));
  }
  return ui::Row({.children = std::move(row), .mainAxisAlignment = ui::MainAxisAlignment::center});
}

}  // namespace tessarin
