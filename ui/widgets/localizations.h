#pragma once
// Localizations: per-locale resources (the app's text catalogue, the toolkit's own texts)
// loaded by delegates and handed to the subtree; the text direction follows the locale.

#include <map>
#include <memory>
#include <typeindex>
#include <vector>

#include "runtime/future.h"
#include "ui/foundation/locale.h"
#include "ui/widgets/framework.h"

namespace ui {

class LocalizationsDelegateBase {
 public:
  virtual ~LocalizationsDelegateBase() = default;
  virtual std::type_index type() const = 0;
  virtual bool isSupported(const Locale& locale) const = 0;
  virtual runtime::Future<std::shared_ptr<void>> loadErased(const Locale& locale) const = 0;
  // Asked when the delegate list is rebuilt: whether this delegate must load again.
  virtual bool shouldReload(const LocalizationsDelegateBase& old) const = 0;
};
using LocalizationsDelegatePtr = std::shared_ptr<const LocalizationsDelegateBase>;

template <class T>
class LocalizationsDelegate : public LocalizationsDelegateBase {
 public:
  virtual runtime::Future<std::shared_ptr<T>> load(const Locale& locale) const = 0;
  std::type_index type() const final { return typeid(T); }
  runtime::Future<std::shared_ptr<void>> loadErased(const Locale& locale) const final {
    auto f = load(locale);
    // Loads that finish at once (the common case) stay synchronous.
    if (f.isDone()) {
      if (auto e = f.errorOrNull()) return runtime::Future<std::shared_ptr<void>>::error(e);
      return runtime::Future<std::shared_ptr<void>>::value(std::static_pointer_cast<void>(f.get()));
    }
    return convert(std::move(f));
  }

 private:
  static runtime::Future<std::shared_ptr<void>> convert(runtime::Future<std::shared_ptr<T>> f) {
    std::shared_ptr<T> v = co_await f;
    co_return std::static_pointer_cast<void>(v);
  }
};

// The toolkit's texts for its basic views: the reading direction.
struct WidgetsLocalizations {
  TextDirection textDirection = TextDirection::ltr;
};
// The toolkit's texts for its standard controls, in English and in Arabic, German, Spanish,
// French, Italian, Dutch and Turkish (the scrim's English only).
struct MaterialLocalizations {
  std::string modalBarrierDismissLabel = "Dismiss";
  std::string backButtonTooltip = "Back";
  std::string closeButtonLabel = "Close";
  std::string closeButtonTooltip = "Close";
  std::string okButtonLabel = "OK";
  std::string cancelButtonLabel = "Cancel";
  std::string dialogLabel = "Dialog";
  std::string bottomSheetLabel = "Bottom Sheet";
  std::string scrimLabel = "Scrim";
  // The date controls.
  std::string invalidDateFormatLabel = "Invalid format.";
  std::string dateOutOfRangeLabel = "Out of range.";
  std::string previousMonthTooltip = "Previous month";
  std::string nextMonthTooltip = "Next month";
  std::string selectYearSemanticsLabel = "Select year";
};
struct CupertinoLocalizations {
  std::string modalBarrierDismissLabel = "Dismiss";
};

namespace GlobalWidgetsLocalizations {
LocalizationsDelegatePtr delegate();
}
namespace GlobalMaterialLocalizations {
LocalizationsDelegatePtr delegate();
}
namespace GlobalCupertinoLocalizations {
LocalizationsDelegatePtr delegate();
}
// Right to left for Arabic, Persian, Hebrew, Pashto and Urdu.
TextDirection textDirectionOfLanguage(const std::string& languageCode);

class Localizations : public StatefulWidget {
 public:
  struct Args {
    Locale locale{};
    std::vector<LocalizationsDelegatePtr> delegates{};
    WidgetPtr child{};
    Key key{};
  };
  explicit Localizations(Args a)
      : StatefulWidget(std::move(a.key)),
        locale(std::move(a.locale)),
        delegates(std::move(a.delegates)),
        child(std::move(a.child)) {}
  Locale locale;
  std::vector<LocalizationsDelegatePtr> delegates;
  WidgetPtr child;
  std::unique_ptr<StateBase> createState() const override;

  // The resource of type T for the nearest locale (null when no delegate provides it).
  template <class T>
  static T* of(BuildContext& context) {
    return static_cast<T*>(resourceOf(context, typeid(T)));
  }
  // The same, held: for what reads it after the build (a label made when the semantics are read).
  template <class T>
  static std::shared_ptr<T> sharedOf(BuildContext& context) {
    return std::static_pointer_cast<T>(sharedResourceOf(context, typeid(T)));
  }
  static Locale localeOf(BuildContext& context);
  static std::optional<Locale> maybeLocaleOf(BuildContext& context);
  static void* resourceOf(BuildContext& context, std::type_index type);
  static std::shared_ptr<void> sharedResourceOf(BuildContext& context, std::type_index type);
};

}  // namespace ui
