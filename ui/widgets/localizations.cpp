/*
 * Loads resources for a locale through delegates and hands them to a subtree by way of an
 * inherited widget. The state collects a future from each delegate that supports the locale: if
 * all are done the results apply at once, otherwise they are awaited while the subtree keeps its
 * earlier resources, or stays empty on the first load. Applying builds a new map from type to
 * resource and raises a generation number, which is what makes dependents rebuild. Lookups then
 * find a resource by the exact type its delegate declared.
 */
#include "ui/widgets/localizations.h"
#include "ui/foundation/same_type.h"

#include "core/errors.h"
#include "runtime/future_utils.h"
#include "ui/widgets/basic.h"

namespace ui {

// The code is brought to canonical form first, so the list needs one spelling per language. A
// language outside it reads left to right.
TextDirection textDirectionOfLanguage(const std::string& code) {
  std::string c = canonicalLanguageCode(code);
  return (c == "ar" || c == "fa" || c == "he" || c == "ps" || c == "ur") ? TextDirection::rtl : TextDirection::ltr;
}

namespace {

class WidgetsDelegate final : public LocalizationsDelegate<WidgetsLocalizations> {
 public:
  // No locale is refused, because an unlisted language still gets a usable direction.
  bool isSupported(const Locale&) const override { return true; }
  runtime::Future<std::shared_ptr<WidgetsLocalizations>> load(const Locale& l) const override {
    auto w = std::make_shared<WidgetsLocalizations>();
    w->textDirection = textDirectionOfLanguage(l.languageCode());
    return runtime::Future<std::shared_ptr<WidgetsLocalizations>>::value(w);
  }
  // The result depends on the locale alone, and a changed locale already causes a reload in
  // LocalizationsState.
  bool shouldReload(const LocalizationsDelegateBase&) const override { return false; }
};

// The date controls' texts: invalid format, out of range, previous and next month, select year.
struct DateControlTexts {
  const char* language;
  // MaterialDelegate::load reads these by index, so each row must keep the same order.
  const char* texts[5];
};
// A language without a row, English included, keeps the defaults set in MaterialLocalizations.
// Persian, for one, reads right to left but has no texts here.
constexpr DateControlTexts kDateControlTexts[] = {
    {"ar", {"\u0627\u0644\u062a\u0646\u0633\u064a\u0642 \u063a\u064a\u0631 \u0635\u0627\u0644\u062d.",
            "\u0627\u0644\u062a\u0627\u0631\u064a\u062e \u062e\u0627\u0631\u062c \u0627\u0644\u0646\u0637\u0627\u0642.",
            "\u0627\u0644\u0634\u0647\u0631 \u0627\u0644\u0633\u0627\u0628\u0642",
            "\u0627\u0644\u0634\u0647\u0631 \u0627\u0644\u062a\u0627\u0644\u064a",
            "\u0627\u062e\u062a\u064a\u0627\u0631 \u0627\u0644\u0633\u0646\u0629"}},
    {"de", {"Ung\u00fcltiges Format.", "Au\u00dferhalb des Zeitraums.", "Vorheriger Monat", "N\u00e4chster Monat",
            "Jahr ausw\u00e4hlen"}},
    {"es", {"Formato no v\u00e1lido.", "Fuera del intervalo.", "Mes anterior", "Mes siguiente", "Seleccionar a\u00f1o"}},
    {"fr", {"Format non valide.", "Hors plage.", "Mois pr\u00e9c\u00e9dent", "Mois suivant", "S\u00e9lectionner l\u2019ann\u00e9e"}},
    {"it", {"Formato non valido.", "Fuori intervallo.", "Mese precedente", "Mese successivo", "Seleziona anno"}},
    {"nl", {"Ongeldige notatie.", "Buiten bereik.", "Vorige maand", "Volgende maand", "Jaar selecteren"}},
    {"tr", {"Ge\u00e7ersiz bi\u00e7im.", "Aral\u0131k d\u0131\u015f\u0131nda.", "\u00d6nceki ay", "Sonraki ay",
            "Y\u0131l\u0131 se\u00e7in"}},
};

// What screen readers hear of the standard controls: the back and close buttons (their
// tooltips too), the barrier behind a sheet or dialog, the sheet, the dialog, and its buttons.
struct ControlTexts {
  const char* language;
  const char* back;
  const char* close;
  const char* dismiss;
  const char* bottomSheet;
  const char* dialog;
  const char* ok;
  const char* cancel;
};
// Rows are filled by position, so their order must follow the fields of ControlTexts. All the
// fields are strings, and the compiler would not notice two swapped texts.
constexpr ControlTexts kControlTexts[] = {
    {"ar", "\u0631\u062c\u0648\u0639", "\u0625\u063a\u0644\u0627\u0642", "\u0631\u0641\u0636",
     "\u0648\u0631\u0642\u0629 \u0633\u0641\u0644\u064a\u0629", "\u0645\u0631\u0628\u0639 \u062d\u0648\u0627\u0631",
     "\u062d\u0633\u0646\u064b\u0627", "\u0625\u0644\u063a\u0627\u0621"},
    {"de", "Zur\u00fcck", "Schlie\u00dfen", "Schlie\u00dfen", "Ansicht am unteren Rand", "Dialogfeld", "OK", "Abbrechen"},
    {"es", "Atr\u00e1s", "Cerrar", "Cerrar", "Hoja inferior", "Cuadro de di\u00e1logo", "Aceptar", "Cancelar"},
    {"fr", "Retour", "Fermer", "Ignorer", "Feuille inf\u00e9rieure", "Bo\u00eete de dialogue", "OK", "Annuler"},
    {"it", "Indietro", "Chiudi", "Ignora", "Riquadro inferiore", "Finestra di dialogo", "OK", "Annulla"},
    {"nl", "Terug", "Sluiten", "Sluiten", "Blad onderaan", "Dialoogvenster", "OK", "Annuleren"},
    {"tr", "Geri", "Kapat", "Kapat", "Alt sayfa", "\u0130leti\u015fim kutusu", "Tamam", "\u0130ptal"},
};

class MaterialDelegate final : public LocalizationsDelegate<MaterialLocalizations> {
 public:
  bool isSupported(const Locale&) const override { return true; }
  // Starts from the English defaults and overwrites them from the rows that match the language.
  // For "nl" the back tooltip becomes "Terug"; a language in neither table comes out entirely in
  // English.
  runtime::Future<std::shared_ptr<MaterialLocalizations>> load(const Locale& l) const override {
    auto m = std::make_shared<MaterialLocalizations>();
    std::string language = canonicalLanguageCode(l.languageCode());
    for (const auto& row : kDateControlTexts) {
      if (language != row.language) continue;
      m->invalidDateFormatLabel = row.texts[0];
      m->dateOutOfRangeLabel = row.texts[1];
      m->previousMonthTooltip = row.texts[2];
      m->nextMonthTooltip = row.texts[3];
      m->selectYearSemanticsLabel = row.texts[4];
    }
    // Searched apart from the date texts, so a language may be added to one table before the
    // other.
    for (const auto& row : kControlTexts) {
      if (language != row.language) continue;
      m->backButtonTooltip = row.back;
      m->closeButtonLabel = m->closeButtonTooltip = row.close;
      m->modalBarrierDismissLabel = row.dismiss;
      m->bottomSheetLabel = row.bottomSheet;
      m->dialogLabel = row.dialog;
      m->okButtonLabel = row.ok;
      m->cancelButtonLabel = row.cancel;
    }
    return runtime::Future<std::shared_ptr<MaterialLocalizations>>::value(m);
  }
  bool shouldReload(const LocalizationsDelegateBase&) const override { return false; }
};

class CupertinoDelegate final : public LocalizationsDelegate<CupertinoLocalizations> {
 public:
  bool isSupported(const Locale&) const override { return true; }
  // The locale is ignored: each load yields the defaults of CupertinoLocalizations.
  runtime::Future<std::shared_ptr<CupertinoLocalizations>> load(const Locale&) const override {
    return runtime::Future<std::shared_ptr<CupertinoLocalizations>>::value(std::make_shared<CupertinoLocalizations>());
  }
  bool shouldReload(const LocalizationsDelegateBase&) const override { return false; }
};

// Carries one applied load down the tree. Locale, resources and generation come from the same
// apply(), so a reader can't get the texts of one locale with the name of another.
class LocalizationsScope final : public InheritedWidget {
 public:
  LocalizationsScope(Locale locale, std::shared_ptr<const std::map<std::type_index, std::shared_ptr<void>>> resources,
                     int generation, WidgetPtr child)
      : InheritedWidget(std::move(child)), locale(std::move(locale)), resources(std::move(resources)), generation(generation) {}
  Locale locale;
  // Shared and read-only: a scope from an earlier build keeps its own map alive after the state
  // has moved on to a new one.
  std::shared_ptr<const std::map<std::type_index, std::shared_ptr<void>>> resources;
  int generation;
  bool updateShouldNotify(const InheritedWidget& old) const override {
    // apply() raises the number whenever it replaces the locale or the map, so this one comparison
    // stands for comparing both.
    return static_cast<const LocalizationsScope&>(old).generation != generation;
  }
};

class LocalizationsState final : public State<Localizations> {
 public:
  void initState() override { load(widget().locale); }
  void didUpdateWidget(const Localizations& old) override {
    // The size test also protects the loop below, which indexes both lists with the same i.
    // Delegates are matched by position, so swapping two of different types counts as a change.
    bool reload = !(old.locale == widget().locale) || old.delegates.size() != widget().delegates.size();
    for (size_t i = 0; !reload && i < widget().delegates.size(); ++i) {
      const auto& n = widget().delegates[i];
      const auto& o = old.delegates[i];
      if (!sameType(*n, *o) || n->shouldReload(*o)) reload = true;
    }
    if (reload) load(widget().locale);
  }
  WidgetPtr build(BuildContext&) override {
    // Nothing of the child is built until a first load has been applied, so its lookups never run
    // against missing resources.
    if (!resources_) return SizedBox::shrink();
    TextDirection dir = TextDirection::ltr;
    auto it = resources_->find(typeid(WidgetsLocalizations));
    // The cast holds because LocalizationsDelegate<T> takes both the key and the loaded pointer
    // from the same T. With no such resource the direction stays left to right.
    if (it != resources_->end()) dir = static_cast<WidgetsLocalizations*>(it->second.get())->textDirection;
    // Uses locale_, the locale last applied, and not the widget's: while a new one loads, the
    // subtree goes on with the old locale and its matching texts.
    return LocalizationsScope(locale_, resources_, generation_,
                              Directionality({.textDirection = dir, .child = widget().child}));
  }

 private:
  // Runs from initState and didUpdateWidget, ahead of the build, so the path that applies at once
  // needs no setState. With no supporting delegate nothing is pending, and an empty map is applied
  // at once.
  void load(const Locale& locale) {
    std::vector<std::pair<std::type_index, runtime::Future<std::shared_ptr<void>>>> pending;
    bool allDone = true;
    for (const auto& d : widget().delegates) {
      if (!d || !d->isSupported(locale)) continue;
      auto f = d->loadErased(locale);
      allDone = allDone && f.isDone();
      pending.emplace_back(d->type(), std::move(f));
    }
    // Raised on the immediate path too, so that a slower load begun earlier finds itself out of
    // date and can't overwrite this result.
    ++loadId_;
    if (allDone) {
      apply(locale, pending);
      return;
    }
    finish(locale, std::move(pending), loadId_);
  }

  // Takes its arguments by value because the coroutine outlives the call, and with it the widget
  // that the locale came from.
  runtime::Future<void> finishImpl(Locale locale, std::vector<std::pair<std::type_index, runtime::Future<std::shared_ptr<void>>>> pending, int id,
                                   std::weak_ptr<void> alive) {
    for (auto& [t, f] : pending) {
      // Each future has its own try, so one failed load is reported and the others are still used.
      try {
        co_await f;
      } catch (...) {
        reportError(std::current_exception(), "loading localizations");
      }
    }
    // The lifetime token is tested first: the state may be gone after the wait, and mounted() and
    // loadId_ are its members. The id drops overtaken loads: if load 1 is still waiting when load
    // 2 starts, loadId_ is 2 and load 1 ends here.
    if (alive.expired() || !mounted() || id != loadId_) co_return;
    apply(locale, pending);
    setState();
  }
  void finish(Locale locale, std::vector<std::pair<std::type_index, runtime::Future<std::shared_ptr<void>>>> pending, int id) {
    runtime::unawaited(finishImpl(std::move(locale), std::move(pending), id, lifetime()), "loading localizations");
  }

  // Failed loads are skipped, and the first delegate to succeed for a type wins. An app's own
  // delegate for MaterialLocalizations must therefore stand before the built-in one to replace it;
  // should it fail, the built-in one fills in.
  void apply(const Locale& locale, const std::vector<std::pair<std::type_index, runtime::Future<std::shared_ptr<void>>>>& pending) {
    // A new map each time, since scopes already built share the old one.
    auto map = std::make_shared<std::map<std::type_index, std::shared_ptr<void>>>();
    for (const auto& [t, f] : pending) {
      if (!f.isDone() || f.hasError()) continue;
      if (!map->count(t)) (*map)[t] = f.get();
    }
    resources_ = std::move(map);
    locale_ = locale;
    ++generation_;
  }

  // Null until the first apply(), which is not the same as an empty map: null makes build() show
  // nothing.
  std::shared_ptr<const std::map<std::type_index, std::shared_ptr<void>>> resources_;
  Locale locale_;
  // Counts applied results, for the dependents; loadId_ counts started loads, to tell the newest
  // from the overtaken.
  int generation_ = 0;
  int loadId_ = 0;
};

}  // namespace

namespace GlobalWidgetsLocalizations {
LocalizationsDelegatePtr delegate() {
  // One instance serves all callers and is created on first use.
  static auto d = std::make_shared<WidgetsDelegate>();
  return d;
}
}  // namespace GlobalWidgetsLocalizations
namespace GlobalMaterialLocalizations {
LocalizationsDelegatePtr delegate() {
  static auto d = std::make_shared<MaterialDelegate>();
  return d;
}
}  // namespace GlobalMaterialLocalizations
namespace GlobalCupertinoLocalizations {
LocalizationsDelegatePtr delegate() {
  static auto d = std::make_shared<CupertinoDelegate>();
  return d;
}
}  // namespace GlobalCupertinoLocalizations

std::unique_ptr<StateBase> Localizations::createState() const { return std::make_unique<LocalizationsState>(); }

Locale Localizations::localeOf(BuildContext& context) {
  if (auto l = maybeLocaleOf(context)) return *l;
  throw core::StateError("No Localizations ancestor above " + context.widget().typeName());
}

std::optional<Locale> Localizations::maybeLocaleOf(BuildContext& context) {
  // This lookup also registers the caller as a dependent, so it rebuilds when a later load is
  // applied.
  auto* s = context.dependOnInheritedWidgetOfExactType<LocalizationsScope>();
  return s ? std::optional<Locale>(s->locale) : std::nullopt;
}

namespace {
// Returns the address of the map's own entry, so each caller can choose between a plain pointer
// and a share of ownership. It is good only while that map lives and should be used at once.
const std::shared_ptr<void>* heldResourceOf(BuildContext& context, std::type_index type) {
  auto* s = context.dependOnInheritedWidgetOfExactType<LocalizationsScope>();
  if (!s || !s->resources) return nullptr;
  auto it = s->resources->find(type);
  return it == s->resources->end() ? nullptr : &it->second;
}
}  // namespace

// The plain pointer doesn't keep the resource alive: a later load can replace the map that owns
// it. Use it within the build and take sharedResourceOf for anything longer.
void* Localizations::resourceOf(BuildContext& context, std::type_index type) {
  const auto* held = heldResourceOf(context, type);
  return held ? held->get() : nullptr;
}

std::shared_ptr<void> Localizations::sharedResourceOf(BuildContext& context, std::type_index type) {
  const auto* held = heldResourceOf(context, type);
  // Copying the shared pointer keeps the resource alive after its map has been replaced.
  return held ? *held : nullptr;
}

}  // namespace ui
