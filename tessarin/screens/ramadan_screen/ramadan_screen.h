#pragma once
// RamadanScreen: the Ramadan tab, one scrolling page of the fasting day — the title with the
// share pill, today's Hijri date, the partner banners, the live count to Iftar or Fajr with its
// bar and the fasting Live Activity switch, today's Fajr and Maghrib with the fast's length,
// the links to the prayer and fasting trackers and to the duas, and the Laylat al-Qadr dua in
// three pages. It redraws every second and reads the provided PrayerTimeManager on each draw.

#include <memory>
#include <string>

#include "ui/widgets/framework.h"

namespace tessarin {

class RamadanScreen : public ui::StatefulWidget {
 public:
  static constexpr const char* kDuaArabic = "اللَّهُمَّ إِنَّكَ عُفُوٌّ (كَرِيْمٌ) تُحِبُّ الْعَفْوَ فَاعْفُ عَنِّي";
  // The transliteration, with a grave accent (U+0060) for each ʿayn.
  static constexpr const char* kDuaTransliteration = "Allahumma innaka `afuwwun tuhibbul `afwa fa`fu `annee'";

  explicit RamadanScreen(ui::Key key = {}) : StatefulWidget(std::move(key)) {}
  std::unique_ptr<ui::StateBase> createState() const override;

  // The screenshot context's "view" of a dua page.
  static std::string duaViewName(int page);
};

}  // namespace tessarin
