#pragma once
// The standard controls the screens use: switch, text and elevated buttons, icon button,
// ink well, bottom navigation bar, progress indicator and the page scaffold.

#include <functional>
#include <optional>
#include <string>

#include "ui/painting/decoration.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/text.h"

namespace ui {

// The platform switch (51 × 31). Without onChanged it is disabled.
class Switch : public StatelessWidget {
 public:
  struct Args {
    bool value = false;
    std::function<void(bool)> onChanged{};
    std::optional<Color> activeColor{};
    std::optional<Color> activeTrackColor{};
    std::optional<Color> inactiveThumbColor{};
    std::optional<Color> inactiveTrackColor{};
    Key key{};
  };
  explicit Switch(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetPtr build(BuildContext& context) const override;
};

struct ButtonStyle {
  std::optional<Color> foregroundColor{};
  std::optional<Color> backgroundColor{};
  std::optional<EdgeInsets> padding{};
  std::optional<Size> minimumSize{};
  std::optional<BorderRadius> borderRadius{};
  std::optional<BorderSide> side{};
  std::optional<TextStyle> textStyle{};
};

// A button: child in a tappable box, read as a button (disabled without onPressed).
class TextButton : public StatelessWidget {
 public:
  struct Args {
    std::function<void()> onPressed{};
    std::function<void()> onLongPress{};
    std::optional<ButtonStyle> style{};
    WidgetPtr child{};
    Key key{};
  };
  explicit TextButton(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetPtr build(BuildContext& context) const override;

 protected:
  virtual ButtonStyle defaults(BuildContext& context) const;
};

class ElevatedButton : public TextButton {
 public:
  using TextButton::TextButton;

 protected:
  ButtonStyle defaults(BuildContext& context) const override;
};

class IconButton : public StatelessWidget {
 public:
  struct Args {
    WidgetPtr icon{};
    std::function<void()> onPressed{};
    std::optional<std::string> tooltip{};
    double iconSize = 24.0;
    EdgeInsets padding = EdgeInsets::all(8);
    Key key{};
  };
  explicit IconButton(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetPtr build(BuildContext& context) const override;
};

// A tappable area (without the ink effect).
class InkWell : public StatelessWidget {
 public:
  struct Args {
    std::function<void()> onTap{};
    std::function<void()> onDoubleTap{};
    std::function<void()> onLongPress{};
    std::optional<BorderRadius> borderRadius{};
    WidgetPtr child{};
    Key key{};
  };
  explicit InkWell(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetPtr build(BuildContext& context) const override;
};

struct BottomNavigationBarItem {
  WidgetPtr icon{};
  WidgetPtr activeIcon{};
  std::string label{};
  std::optional<std::string> tooltip{};
};

enum class BottomNavigationBarType { fixed, shifting };

// The fixed bottom bar of the older design generation: 56 high plus the bottom safe area.
class BottomNavigationBar : public StatelessWidget {
 public:
  struct Args {
    std::vector<BottomNavigationBarItem> items{};
    int currentIndex = 0;
    std::function<void(int)> onTap{};
    BottomNavigationBarType type = BottomNavigationBarType::fixed;
    std::optional<Color> backgroundColor{};
    double elevation = 8.0;
    std::optional<Color> selectedItemColor{};
    std::optional<Color> unselectedItemColor{};
    double selectedFontSize = 14.0;
    double unselectedFontSize = 12.0;
    double iconSize = 24.0;
    bool showSelectedLabels = true;
    bool showUnselectedLabels = true;
    Key key{};
  };
  explicit BottomNavigationBar(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetPtr build(BuildContext& context) const override;
};

// A progress ring; without a value it spins (and never settles).
class CircularProgressIndicator : public StatefulWidget {
 public:
  struct Args {
    std::optional<double> value{};
    std::optional<Color> color{};
    std::optional<Color> backgroundColor{};
    double strokeWidth = 4.0;
    std::optional<std::string> semanticsLabel{};
    Key key{};
  };
  explicit CircularProgressIndicator(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  CircularProgressIndicator() : CircularProgressIndicator(Args{}) {}
  Args args;
  std::unique_ptr<StateBase> createState() const override;
};

// A page: the body above an optional bottom bar, on the background colour, lifted over the
// keyboard unless told not to.
class Scaffold : public StatelessWidget {
 public:
  struct Args {
    WidgetPtr body{};
    std::optional<Color> backgroundColor{};
    WidgetPtr bottomNavigationBar{};
    bool resizeToAvoidBottomInset = true;
    bool extendBody = false;
    Key key{};
  };
  explicit Scaffold(Args a) : StatelessWidget(a.key), args(std::move(a)) {}
  Args args;
  WidgetPtr build(BuildContext& context) const override;
};

}  // namespace ui
