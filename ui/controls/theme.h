/*
 * Holds theme values as plain data and hands them down the widget tree through an inherited
 * widget. Every data type compares by value, and that comparison decides whether the dependents of
 * a replaced Theme are told.
 */
#pragma once
// The theme: colours and text styles of the toolkit's standard controls (the older design
// generation, as the app uses it).

#include <optional>
#include <string>

#include "ui/painting/text_style.h"
#include "ui/widgets/framework.h"
#include "ui/widgets/view.h"

namespace ui {

// A default-constructed TextTheme holds fifteen default styles without sizes or colours from the
// type scale; ThemeData::light and ThemeData::dark fill them in.
struct TextTheme {
  TextStyle displayLarge{}, displayMedium{}, displaySmall{};
  TextStyle headlineLarge{}, headlineMedium{}, headlineSmall{};
  TextStyle titleLarge{}, titleMedium{}, titleSmall{};
  TextStyle bodyLarge{}, bodyMedium{}, bodySmall{};
  TextStyle labelLarge{}, labelMedium{}, labelSmall{};
  // Every style with the family and colours replaced where given.
  TextTheme apply(std::optional<std::string> fontFamily = std::nullopt, std::optional<Color> bodyColor = std::nullopt,
                  std::optional<Color> displayColor = std::nullopt) const;
  bool operator==(const TextTheme&) const = default;
};

struct ColorScheme {
  Brightness brightness = Brightness::light;
  Color primary{0xFF2196F3}, onPrimary{0xFFFFFFFF};
  Color secondary{0xFF2196F3}, onSecondary{0xFFFFFFFF};
  Color surface{0xFFFFFFFF}, onSurface{0xFF000000};
  Color error{0xFFB00020}, onError{0xFFFFFFFF};
  bool operator==(const ColorScheme&) const = default;
};

enum class ThemeMode { system, light, dark };

// The member defaults are the light colours, but the text themes start blank, so begin from
// light() or dark() rather than from ThemeData{}. Neither factory copies fontFamily into the text
// styles; TextTheme::apply is what sets a family on them.
struct ThemeData {
  bool useMaterial3 = false;
  Brightness brightness = Brightness::light;
  ColorScheme colorScheme{};
  Color primaryColor{0xFF2196F3};
  Color canvasColor{0xFFFAFAFA};
  Color scaffoldBackgroundColor{0xFFFAFAFA};
  Color cardColor{0xFFFFFFFF};
  Color dividerColor{0x1F000000};
  Color disabledColor{0x61000000};
  Color splashColor{0x66C8C8C8};
  Color highlightColor{0x66BCBCBC};
  std::optional<std::string> fontFamily{};
  TextTheme textTheme{};
  TextTheme primaryTextTheme{};
  static ThemeData light();
  static ThemeData dark();
  bool operator==(const ThemeData&) const = default;
};

class Theme : public InheritedWidget {
 public:
  struct Args {
    ThemeData data{};
    WidgetPtr child{};
    Key key{};
  };
  explicit Theme(Args a) : InheritedWidget(std::move(a.child), std::move(a.key)), data(std::move(a.data)) {}
  ThemeData data;
  // Compares the whole data, so a rebuilt Theme with equal values disturbs no dependents. A new
  // field in ThemeData joins the comparison by itself through the defaulted operator.
  bool updateShouldNotify(const InheritedWidget& old) const override { return !(static_cast<const Theme&>(old).data == data); }
  // The nearest theme, or the default light theme.
  static const ThemeData& of(BuildContext& context);
};

}  // namespace ui
