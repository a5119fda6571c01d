// The nine Ramadan duas, each text exactly as given (typographic apostrophes, the backquotes of
// the Laylatul Qadr dua, the Arabic diacritics, the Witr meaning's trailing blank).

#include "tessarin/components/campaigns/duah_modals.h"

namespace tessarin {

// The list sheet shows the entries in this order. The strings of an entry are matched by position:
// title, meaning, Arabic text, transliteration, source. They are all text, so two swapped strings
// still compile and simply appear on the wrong page of the details sheet. The title is more than a
// caption: it is sent to analytics as duah_name, and DuahDetailsModal::carouselDesignHeight
// compares it with two exact titles, so rewording "Dhikr to repeat" here alone would drop its
// pager from 210 to 120.
const std::vector<Duah>& duahCatalogue() {
  // Built on the first call and kept until the program ends, so later calls cost nothing and the
  // returned reference stays valid. Adjacent literals are joined with nothing between them, so a
  // piece that breaks between words must carry the space itself: "if Allah " followed by "wills."
  // gives "if Allah wills.", and without that space the words would run together. An entry with no
  // source holds std::nullopt, as the one for anger while fasting does, and the details sheet then
  // shows an empty text.
  static const std::vector<Duah> duas{
      {"Breaking your fast",
       "The thirst is gone, the veins are moistened, and the reward has been earned if Allah "
       "wills.",
       "ذَهَبَ الظَّمَأُ، وَابْتَلَّتِ العُرُوقُ، وَثَبَتَ الأَجْرُ إِنْ شَاءَ اللّهُ تَعَالَى",
       "Dhahaba al-zama wa’btalat al-‘uruq wa thabata al-ajr inshaAllah ta’ala", "Abu Dawud"},
      {"Breaking fast with a group of people",
       "May the fasting people break fast at your place, and may the pious eat from your food, "
       "and may the angels pray for you.",
       "أَفْطَرَ عِنْدَكُمُ الصَّائِمُونَ، وَأَكَلَ طَعَامَكُمُ الأَبْرَارُ، وَصَلَّتْ عَلَيْكُمُ "
       "المَلَائِكَةُ",
       "Aftara indakum as-saa’imoon, wa akala ta’aamakum al-abraar, wa sallat alaikum "
       "al-malaa’ikah.",
       "Abu Dawud"},
      {"When frustrated or angry while fasting", "I’m fasting; I’m fasting.", "إِنِّي صَائِمٌ، إِنِّي صَائِمٌ",
       "Innee saa’im, innee saa’im", std::nullopt},
      {"For Witr prayers after Isha",
       "O Allah, guide me among those whom You have guided. Grant me safety among those whom You "
       "have granted safety. Take me into Your charge among those whom You have taken into Your "
       "charge. Bless me in what You have given me. Protect me from the evil that You have "
       "decreed, for You decree and nothing is decreed for You. And there is no humiliation for "
       "whom You take as a ward. Blessed and exalted are You, our Lord. ",
       "اَللَّهُمَّ اهْدِنِي فِيمَنْ هَدَيْتَ وَعَافِنِي فِيمَنْ عَافَيتَ وَتَوَلَّنِي فِيمَنْ "
       "تَوَلَّيتَ وَبَارِكْ لِي فِيمَا أَعْطَيْتَ وَقِنِي شَرَّ مَا قَضَيْتَ إِنَّكَ تَقْضِي "
       "وَلاَ يُقْضَى عَلَيْكَ وَإِنَّهُ لاَ يَذِلُّ مَنْ وَالَيْتَ وَلاَ يَعِزُّ مَنْ عَادَيْتَ "
       "تَبَارَكْتَ رَبَّنَا وَتَعَالَيْتَ",
       "Allahumma ih-dini feeman hadayt, wa ‘aafini feeman ‘aafayt, wa tawallani feeman "
       "tawallayt, wa baarik li feema a’tayt, wa qini shar-ra ma qadayt, inna-ka taqdi wa laa "
       "yuqda ‘alayk, wa inna-hu laa yadhillu man waalayt, wa laa ya’izzu man ‘aadayt, tabaarakta "
       "Rabbana wa ta’aalayt",
       "Sunan Abi Dawud"},
      {"For Laylatul Qadr", "O Allah, You are the Most Forgiving and You love to Forgive, so forgive me.",
       "اللَّهُمَّ إِنَّكَ عُفُوٌّ (كَرِيْمٌ) تُحِبُّ الْعَفْوَ فَاعْفُ عَنِّي", "Allahumma innaka `afuwwun tuhibbul `afwa fa`fu `annee",
       "Tirmidhi"},
      {"Dhikr to repeat",
       "O, Allah! You are my Lord! None has the right to be worshipped but You. You created me, "
       "and I am Your slave, and I am faithful to my covenant and my promise as much as I can. I "
       "seek refuge with You from all the evil I have done. I acknowledge before You all the "
       "blessings You have bestowed upon me, and I confess to You all my sins. So I entreat You "
       "to forgive my sins, for nobody can forgive sins except You.",
       "اَللَّهُمَّ أَنْتَ رَبِّي، لَا إِلٰهَ إِلَّا أَنْتَ، خَلَقْتَنِيْ وَأَنَا عَبْدُكَ، "
       "وَأَنَا عَلَى عَهْدِكَ وَوَعْدِكَ مَا اسْتَطَعْتُ، أَعُوْذُ بِكَ مِنْ شَرِّ مَا صَنَعْتُ، "
       "أَبُوءُ لَكَ بِنِعْمَتِكَ عَلَىَّ وَأَبُوءُ لَكَ بِذَنْبِيْ، فَاغْفِرْ لِيْ، فَإِنَّهُ "
       "لَا يَغْفِرُ الذُّنُوْبَ إِلَّاأَنْتَ۔",
       "Allahumma anta Rabbi la ilaha illa anta, Khalaqtani wa ana abduka, wa ana ‘ala ahdika wa "
       "wa’dika mastata’tu, A’udhu bika min Sharri ma sana’tu, abu’u Laka bini’matika ‘alaiya, wa "
       "Abu Laka bidhanbi faghfirli innahu la yaghfiru adhdhunuba illa anta",
       "Bulugh al-Maram"},
      {"For Rizq (sustenance)",
       "O, Allah! I ask You for knowledge that is of benefit, a good provision and deeds that "
       "will be accepted",
       "اَللَّهُمَّ إِنِّي أَسْأَلُكَ عِلْمًا نَافِعًا , وَ رِزْقًا طَيِّبًا , وَ عَمَلاً "
       "مُتَقَبَّلاً",
       "Allahumma inni as’aluka ‘Ilman naafi’an, wa rizqan tayyiban, wa ‘amalan mutaqabbalan", "Ibn Majah"},
      {"For good in this life and the next",
       "Our Lord! Grant us good in this world and good in the life to come and keep us safe from "
       "the punishment of Hellfire.",
       "رَبَّنَا آتِنَا فِي الدُّنْيَا حَسَنَةً وَفِي الْآخِرَةِ حَسَنَةً وَقِنَا عَذَابَ النَّارِ",
       "Rabbana atina fid-dunya hasanatan wa fil ‘akhirati hasanatan waqina ‘azaaban-nar",
       "Saheeh al-Bukhari"},
      {"Saying SubhanAllah (Tasbeeh)",
       "Glory be to Allah and His is the praise, (and) Allah, the Greatest is free from "
       "imperfection.",
       "سُبْحَانَ اللَّهِ وَبِحَمْدِهِ، سُبْحَانَ اللَّهِ العَظِيْمِ", "SubhaanAllahi wa bihamdih, subhanAllaahil-'adheem",
       "Saheeh al-Bukhari"},
  };
  // Returned by const reference, so callers share one list and can't change it through this
  // reference. A caller that wants its own list has to copy it, as DuahListState does when it
  // starts. Adding an entry here is enough to give it a row, since the list sheet loops over
  // whatever it finds.
  return duas;
}

}  // namespace tessarin
