#pragma once
// The Hijri age facts of the v9 date-of-birth page: 51 sentences of Islamic history, each tied to
// an age in Hijri years (ascending), and the pick of the fact for a user's Hijri age: the exact
// age, else a row whose span reaches it, else the nearest row (the higher age on a tie); above
// 75 the over-70 sentence. The offset says how far the fact's age lies ahead (+) or behind (-).

#include <optional>
#include <string>
#include <vector>

namespace tessarin {

class AppLocalizations;

using HijriAgeSentence = std::string (*)(const AppLocalizations&);

struct HijriAgeFact {
  int age = 0;
  HijriAgeSentence sentence = nullptr;
  int span = 0;
};

// The constant table, in ascending age.
const std::vector<HijriAgeFact>& hijriAgeFacts();

struct HijriAgeFactPick {
  HijriAgeSentence sentence = nullptr;
  std::optional<int> offset;  // the fact's age minus the user's; none for the over-70 sentence
};

HijriAgeFactPick pickHijriAgeFact(int age);

}  // namespace tessarin
