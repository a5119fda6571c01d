#pragma once
// The credits at the foot of the settings tab and the pages behind them:
// - religiousTextSourcesFor: the published editions of the Quran text, its translations and the
//   hadith and dua collections the app quotes, for an app language (the Tanzil text first;
//   a language without its own list: the English one).
// - SourcesCreditsLink, SourcesCreditsPage: the row and the page of those sources by kind.
// - DataCreditsPage: the data the app ships (JAKIM, one card per published timetable
//   authority, the zone map, boundaries, place names), over CreditCard and CreditLine.
// - SmartSpeakerCard, SocialMediaLinks: the smart-speaker card and the three social buttons.
// Every link opens outside the app; one that cannot open is not reported.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/widgets/framework.h"

namespace tessarin {

struct PublishedAuthority;

enum class ReligiousTextSourceKind { quranArabic, quranTranslation, hadith };

struct ReligiousTextSource {
  ReligiousTextSourceKind kind = ReligiousTextSourceKind::quranArabic;
  std::string title;
  std::optional<std::string> credit;
  std::optional<std::string> version;
  std::optional<std::string> link;
};

std::vector<ReligiousTextSource> religiousTextSourcesFor(std::string_view languageCode);

// An authority's credit: its attribution in the language, else in "en", else its name in the
// language (which falls back to "en", then to its id).
std::string authorityCredit(const PublishedAuthority& authority, std::string_view languageCode);

// The licence of the Malaysian zone map the prayer-time library ships.
inline constexpr const char* kZoneMapLicenceUrl = "https://opendatacommons.org/licenses/odbl/1-0/";

struct CreditLine {
  std::string text;
  std::optional<std::string> link;
  bool secondary = false;
};

// A card of lines; a line with a link is a button that opens it, one without is plain text.
class CreditCard : public ui::StatelessWidget {
 public:
  explicit CreditCard(std::vector<CreditLine> lines, ui::Key key = {}) : StatelessWidget(std::move(key)), lines(std::move(lines)) {}
  std::vector<CreditLine> lines;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class SourcesCreditsLink : public ui::StatelessWidget {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class SourcesCreditsPage : public ui::StatelessWidget {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class DataCreditsPage : public ui::StatelessWidget {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class SmartSpeakerCard : public ui::StatelessWidget {
 public:
  struct Args {
    bool isRightToLeft = false;
    ui::Key key{};
  };
  explicit SmartSpeakerCard(Args a) : StatelessWidget(a.key), args(a) {}
  Args args;
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

class SocialMediaLinks : public ui::StatelessWidget {
 public:
  ui::WidgetPtr build(ui::BuildContext& context) const override;
};

}  // namespace tessarin
