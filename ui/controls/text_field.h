#pragma once
// Text editing: the controller of a field's text, the editable text that connects to the
// keyboard (TextInputClient), and TextField with its decoration (label, hint, prefix and
// suffix views). A tap focuses the field; the keyboard (or the tester) replaces the text.

#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/change_notifier.h"
#include "ui/painting/text_style.h"
#include "ui/widgets/focus.h"
#include "ui/widgets/framework.h"
#include "ui/widgets/text_input.h"

namespace ui {

struct TextSelection {
  int baseOffset = -1, extentOffset = -1;
  static TextSelection collapsed(int offset) { return {offset, offset}; }
  bool isValid() const { return baseOffset >= 0 && extentOffset >= 0; }
  bool operator==(const TextSelection&) const = default;
};

struct TextEditingValue {
  std::string text{};
  TextSelection selection{};
  bool operator==(const TextEditingValue&) const = default;
};

// A step between the keyboard's new text and the field: it may change or refuse the edit.
class TextInputFormatter {
 public:
  virtual ~TextInputFormatter() = default;
  virtual TextEditingValue formatEditUpdate(const TextEditingValue& oldValue, const TextEditingValue& newValue) const = 0;
};
using TextInputFormatterPtr = std::shared_ptr<const TextInputFormatter>;

// Keeps only the parts of the text that match a pattern (allow), or drops them (deny). The
// pattern is an ECMAScript regular expression over code points (character classes may hold
// any characters); it fails with core::ArgumentError when it is not one.
class FilteringTextInputFormatter final : public TextInputFormatter {
 public:
  static TextInputFormatterPtr allow(std::string_view pattern);
  static TextInputFormatterPtr deny(std::string_view pattern);
  TextEditingValue formatEditUpdate(const TextEditingValue& oldValue, const TextEditingValue& newValue) const override;
  // The ECMAScript escape of each special character of a text, for building patterns.
  static std::string escape(std::string_view text);

  struct Impl;
  FilteringTextInputFormatter(std::shared_ptr<const Impl> impl, bool allow) : impl_(std::move(impl)), allow_(allow) {}

 private:
  std::shared_ptr<const Impl> impl_;
  bool allow_;
};

// At most `maxLength` code points: a longer edit is cut there, or refused when the text was
// already full.
class LengthLimitingTextInputFormatter final : public TextInputFormatter {
 public:
  explicit LengthLimitingTextInputFormatter(int maxLength) : maxLength_(maxLength) {}
  static TextInputFormatterPtr of(int maxLength) { return std::make_shared<LengthLimitingTextInputFormatter>(maxLength); }
  TextEditingValue formatEditUpdate(const TextEditingValue& oldValue, const TextEditingValue& newValue) const override;

 private:
  int maxLength_;
};

class TextEditingController : public runtime::ChangeNotifier {
 public:
  explicit TextEditingController(std::string text = {}) : value_{std::move(text), {}} {}
  const std::string& text() const { return value_.text; }
  // Replaces the text and puts the cursor at its end.
  void setText(std::string text);
  const TextSelection& selection() const { return value_.selection; }
  void setSelection(TextSelection s);
  const TextEditingValue& value() const { return value_; }
  void setValue(TextEditingValue v);
  void clear() { setValue({}); }

 protected:
  std::string debugName() const override { return "TextEditingController"; }

 private:
  TextEditingValue value_;
};

class EditableText : public StatefulWidget {
 public:
  struct Args {
    TextEditingController* controller = nullptr;
    FocusNode* focusNode = nullptr;
    TextStyle style{};
    TextAlign textAlign = TextAlign::start;
    bool obscureText = false;
    std::optional<int> maxLines = 1;
    std::optional<int> maxLength{};
    // Applied in order to every edit from the keyboard, before maxLength.
    std::vector<TextInputFormatterPtr> inputFormatters{};
    TextInputType keyboardType = TextInputType::text;
    TextInputAction textInputAction = TextInputAction::done;
    bool readOnly = false;
    bool autofocus = false;
    std::function<void(const std::string&)> onChanged{};
    std::function<void(const std::string&)> onSubmitted{};
    std::function<void()> onEditingComplete{};
    Key key{};
  };
  explicit EditableText(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> createState() const override;
};

struct InputDecoration {
  std::optional<std::string> labelText{};
  std::optional<std::string> hintText{};
  std::optional<std::string> helperText{};
  std::optional<std::string> errorText{};
  std::optional<TextStyle> hintStyle{};
  std::optional<TextStyle> labelStyle{};
  WidgetPtr prefixIcon{};
  WidgetPtr suffixIcon{};
  std::optional<EdgeInsets> contentPadding{};
  bool filled = false;
  std::optional<Color> fillColor{};
  std::optional<BorderRadius> borderRadius{};
  std::optional<Color> borderColor{};
  std::optional<std::string> counterText{};
};

class TextField : public StatefulWidget {
 public:
  struct Args {
    TextEditingController* controller = nullptr;
    FocusNode* focusNode = nullptr;
    InputDecoration decoration{};
    std::optional<TextStyle> style{};
    TextAlign textAlign = TextAlign::start;
    TextInputType keyboardType = TextInputType::text;
    TextInputAction textInputAction = TextInputAction::done;
    bool obscureText = false;
    std::optional<int> maxLines = 1;
    std::optional<int> maxLength{};
    std::vector<TextInputFormatterPtr> inputFormatters{};
    bool enabled = true;
    bool readOnly = false;
    bool autofocus = false;
    std::function<void(const std::string&)> onChanged{};
    std::function<void(const std::string&)> onSubmitted{};
    std::function<void()> onEditingComplete{};
    std::function<void()> onTap{};
    Key key{};
  };
  explicit TextField(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<StateBase> createState() const override;
};

}  // namespace ui
