/*
 * Provides text formatters, the text controller and two layers of field: an inner editable that
 * receives keyboard input and an outer one that adds decoration, hint and tap handling. Incoming
 * text passes the formatters and the length limit, then goes into the controller, whose
 * notification rebuilds both layers. The controller holds the one copy of the text they share, and
 * the focus node is shared in the same way. Lengths and cursor positions count code points, not
 * bytes.
 */
#include "ui/controls/text_field.h"

#include <regex>

#include "core/errors.h"

#include "ui/controls/theme.h"
#include "ui/painting/text_layout.h"
#include "ui/widgets/basic.h"
#include "ui/widgets/gesture_detector.h"
#include "ui/widgets/text.h"

namespace ui {

namespace {
int codePointCount(const std::string& s) { return int(utf8Decode(s).size()); }
}  // namespace


// Holds the pattern compiled once, so an edit only has to run the match.
struct FilteringTextInputFormatter::Impl {
  std::wregex pattern;
};

namespace {

// One wchar_t per code point, so match positions in the result are code point positions and a
// character class never sees half a character.
std::wstring wide(std::string_view s) {
  std::wstring out;
  for (char32_t c : utf8Decode(std::string(s))) out.push_back(wchar_t(c));
  return out;
}

std::string narrow(const std::wstring& s) {
  std::vector<char32_t> cps(s.begin(), s.end());
  return utf8Encode(cps);
}

// Turns a bad pattern into an ArgumentError when the formatter is created, before any text is
// typed.
std::shared_ptr<const FilteringTextInputFormatter::Impl> compile(std::string_view pattern) {
  static_assert(sizeof(wchar_t) == 4, "patterns are matched over code points");
  try {
    return std::make_shared<const FilteringTextInputFormatter::Impl>(
        FilteringTextInputFormatter::Impl{std::wregex(wide(pattern), std::regex::ECMAScript)});
  } catch (const std::regex_error&) {
    throw core::ArgumentError("Not a regular expression", "pattern", std::string(pattern));
  }
}

}  // namespace

TextInputFormatterPtr FilteringTextInputFormatter::allow(std::string_view pattern) {
  return std::make_shared<FilteringTextInputFormatter>(compile(pattern), true);
}

TextInputFormatterPtr FilteringTextInputFormatter::deny(std::string_view pattern) {
  return std::make_shared<FilteringTextInputFormatter>(compile(pattern), false);
}

std::string FilteringTextInputFormatter::escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Puts a backslash before each character special to the regex syntax, so "1.5" matches only a
    // literal dot. Going byte by byte is fine for UTF-8, whose multibyte sequences contain no
    // ASCII bytes.
    if (std::string_view("\\^$.*+?()[]{}|").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

// Rebuilds the text from the matches (allow) or from the gaps between them (deny). With the
// pattern [0-9] and the input "a1b2", allow gives "12" and deny gives "ab".
TextEditingValue FilteringTextInputFormatter::formatEditUpdate(const TextEditingValue&,
                                                                const TextEditingValue& newValue) const {
  std::wstring text = wide(newValue.text), kept;
  // End of the last match, where the next gap begins. Denying digits in "a1b2" keeps "a" from 0 to
  // 1, moves this to 2, keeps "b", then moves it to 4.
  size_t at = 0;
  for (auto it = std::wsregex_iterator(text.begin(), text.end(), impl_->pattern); it != std::wsregex_iterator(); ++it) {
    const auto& m = *it;
    // A pattern such as x* also matches the empty string between characters; such a match neither
    // keeps nor removes anything.
    if (m.length() == 0) continue;
    if (allow_) {
      kept += m.str();
    } else {
      kept += text.substr(at, size_t(m.position()) - at);
    }
    at = size_t(m.position() + m.length());
  }
  // The rest after the last match. With no match at all this is the whole text, so deny leaves it
  // as it was.
  if (!allow_) kept += text.substr(std::min(at, text.size()));
  std::string out = narrow(kept);
  // The cursor goes to the end of the result. The wide string's size is already the count of code
  // points.
  return {out, TextSelection::collapsed(int(kept.size()))};
}

TextEditingValue LengthLimitingTextInputFormatter::formatEditUpdate(const TextEditingValue& oldValue,
                                                                    const TextEditingValue& newValue) const {
  // A negative limit means no limit.
  if (maxLength_ < 0) return newValue;
  auto cps = utf8Decode(newValue.text);
  if (int(cps.size()) <= maxLength_) return newValue;
  // A full field refuses the edit as a whole. With a limit of 4, typing X before "abcd" would
  // otherwise cut "Xabcd" to "Xabc" and lose the last letter.
  if (codePointCount(oldValue.text) == maxLength_) return oldValue;
  // A field with room left takes what fits: pasting to make "hello" under a limit of 4 leaves
  // "hell".
  cps.resize(size_t(maxLength_));
  return {utf8Encode(cps), TextSelection::collapsed(maxLength_)};
}

void TextEditingController::setText(std::string text) {
  // Counted before the text is moved from. The cursor goes behind the last code point.
  int end = codePointCount(text);
  setValue({std::move(text), TextSelection::collapsed(end)});
}

void TextEditingController::setSelection(TextSelection s) { setValue({value_.text, s}); }

void TextEditingController::setValue(TextEditingValue v) {
  // An equal value notifies nobody, so a listener that writes the same value back does not start a
  // loop.
  if (v == value_) return;
  value_ = std::move(v);
  notifyListeners();
}

namespace {

// The inner layer: receives the platform's text input and draws the text. It subscribes to a
// controller and focus node it does not own, so both must outlive its use of them.
class EditableTextState final : public State<EditableText>, public TextInputClient {
 public:
  void initState() override {
    textSub_ = ListenerSubscription(Listenable(*widget().args.controller), [this] {
      if (mounted()) setState();
    });
    focusSub_ = ListenerSubscription(Listenable(*widget().args.focusNode), [this] {
      if (mounted()) setState();
    });
    // Comes after the focus subscription, so the change it causes is heard.
    if (widget().args.autofocus) widget().args.focusNode->requestFocus();
  }
  void didUpdateWidget(const EditableText& old) override {
    if (old.args.controller != widget().args.controller) {
      // Assigning replaces the subscription to the former controller, so its later changes no
      // longer rebuild this field.
      textSub_ = ListenerSubscription(Listenable(*widget().args.controller), [this] { setState(); });
    }
    if (old.args.focusNode != widget().args.focusNode) {
      focusSub_ = ListenerSubscription(Listenable(*widget().args.focusNode), [this] { setState(); });
    }
  }
  void dispose() override {
    textSub_.reset();
    focusSub_.reset();
  }

  // TextInputClient
  void updateEditingValue(const std::string& incoming) override {
    const auto& a = widget().args;
    if (a.readOnly) return;
    std::string text = incoming;
    if (!a.inputFormatters.empty()) {
      TextEditingValue before = a.controller->value();
      TextEditingValue value{incoming, TextSelection::collapsed(codePointCount(incoming))};
      // Each formatter gets the output of the one before it, but all compare against the same text
      // from before the edit.
      for (const auto& f : a.inputFormatters) value = f->formatEditUpdate(before, value);
      // Only the text is kept; the formatters' selection is dropped, since setText puts the cursor
      // at the end.
      text = value.text;
    }
    if (a.maxLength && *a.maxLength >= 0) {
      auto cps = utf8Decode(text);
      if (int(cps.size()) > *a.maxLength) {
        cps.resize(*a.maxLength);
        text = utf8Encode(cps);
      }
    }
    // An edit that the formatters or the limit undo completely ends here, without onChanged.
    if (text == a.controller->text()) return;
    // The controller is set first, so an onChanged handler that reads it sees the new text.
    a.controller->setText(text);
    if (a.onChanged) a.onChanged(text);
  }
  void performAction(TextInputAction action) override {
    const auto& a = widget().args;
    // Copied up front, so onSubmitted still gets the entered text when onEditingComplete clears
    // the controller.
    std::string text = a.controller->text();
    // A given onEditingComplete takes the place of the default unfocus, so the handler decides
    // where the focus goes.
    if (a.onEditingComplete) {
      a.onEditingComplete();
    } else if (action == TextInputAction::done || action == TextInputAction::go || action == TextInputAction::search ||
               action == TextInputAction::send) {
      a.focusNode->unfocus();
    }
    // A newline action belongs to the editing and submits nothing.
    if (a.onSubmitted && action != TextInputAction::newline) a.onSubmitted(text);
  }
  void requestKeyboard() override {
    if (!widget().args.readOnly) widget().args.focusNode->requestFocus();
  }

  WidgetPtr build(BuildContext&) override {
    const auto& a = widget().args;
    std::string shown = a.controller->text();
    if (a.obscureText) {
      std::string dots;
      // One bullet per code point, so an accented letter stored as two bytes shows as one.
      for (int i = codePointCount(shown); i > 0; --i) dots += "\u2022";
      shown = dots;
    }
    // Only a limit of exactly one line turns wrapping off; without a limit the text wraps freely.
    WidgetPtr text = RichText({.text = textSpan(shown, a.style),
                               .textAlign = a.textAlign,
                               .softWrap = !a.maxLines || *a.maxLines != 1,
                               .maxLines = a.maxLines});
    bool focused = a.focusNode->hasFocus();
    // An obscured field passes an empty value, so a screen reader is not given the typed text.
    return Semantics({.value = a.obscureText ? std::string() : a.controller->text(),
                      .textField = true,
                      .focused = focused,
                      .readOnly = a.readOnly ? std::optional<bool>(true) : std::nullopt,
                      .obscured = a.obscureText ? std::optional<bool>(true) : std::nullopt,
                      .onTap = [this] { requestKeyboard(); },
                      .excludeSemantics = true,
                      .child = text});
  }

 private:
  ListenerSubscription textSub_, focusSub_;
};

// The outer layer: uses the controller and focus node from the widget when given, and otherwise
// creates and disposes its own.
class TextFieldState final : public State<TextField> {
 public:
  void initState() override {
    // Has to precede the subscription, because controller() dereferences the own one when the
    // widget brings none.
    if (!widget().args.controller) ownController_ = std::make_unique<TextEditingController>();
    if (!widget().args.focusNode) ownFocus_ = std::make_unique<FocusNode>("TextField");
    sub_ = ListenerSubscription(Listenable(controller()), [this] { setState(); });
  }
  void didUpdateWidget(const TextField& old) override {
    // When the widget stops passing a controller, the new own one starts with the former one's
    // text, so the entry is not lost.
    if (!widget().args.controller && !ownController_) ownController_ = std::make_unique<TextEditingController>(old.args.controller ? old.args.controller->text() : "");
    if (!widget().args.focusNode && !ownFocus_) ownFocus_ = std::make_unique<FocusNode>("TextField");
    // Renewed at every update without comparing, which covers a changed controller as well as a
    // newly created own one.
    sub_ = ListenerSubscription(Listenable(controller()), [this] { setState(); });
  }
  void dispose() override {
    // The subscription ends before the controller it listens to. Objects that came from the widget
    // are left to their owner.
    sub_.reset();
    if (ownFocus_) ownFocus_->dispose();
    if (ownController_) ownController_->dispose();
  }

  WidgetPtr build(BuildContext& context) override {
    const auto& a = widget().args;
    const auto& d = a.decoration;
    const ThemeData& theme = Theme::of(context);
    TextStyle style = theme.textTheme.titleMedium;
    if (a.style) style = style.merge(*a.style);
    // Passes plain pointers, which stay valid because this state or the widget's owner holds the
    // objects. A disabled field becomes read-only for the inner layer.
    WidgetPtr editable = EditableText({.controller = &controller(),
                                       .focusNode = &focus(),
                                       .style = style,
                                       .textAlign = a.textAlign,
                                       .obscureText = a.obscureText,
                                       .maxLines = a.maxLines,
                                       .maxLength = a.maxLength,
                                       .inputFormatters = a.inputFormatters,
                                       .keyboardType = a.keyboardType,
                                       .textInputAction = a.textInputAction,
                                       .readOnly = a.readOnly || !a.enabled,
                                       .autofocus = a.autofocus,
                                       .onChanged = a.onChanged,
                                       .onSubmitted = a.onSubmitted,
                                       .onEditingComplete = a.onEditingComplete});
    WidgetList layers{editable};
    // The controller subscription rebuilds this state, so the hint vanishes with the first
    // character and returns when the field is emptied.
    if (controller().text().empty() && d.hintText) {
      TextStyle hs = style;
      hs.color = Color(0x99000000);
      if (d.hintStyle) hs = hs.merge(*d.hintStyle);
      // Placed first in the stack, so it is painted beneath the editable text.
      layers.insert(layers.begin(), ExcludeSemantics({.child = Text(*d.hintText, {.style = hs})}));
    }
    WidgetList row;
    if (d.prefixIcon) row.push_back(d.prefixIcon);
    row.push_back(Expanded({.child = Stack({.children = layers})}));
    if (d.suffixIcon) row.push_back(d.suffixIcon);
    WidgetList column;
    if (d.labelText) {
      TextStyle ls = style;
      if (d.labelStyle) ls = ls.merge(*d.labelStyle);
      column.push_back(ExcludeSemantics({.child = Text(*d.labelText, {.style = ls})}));
    }
    column.push_back(Row({.children = row}));
    // Both share one line of space, and the error takes the place of the helper text.
    if (d.errorText || d.helperText) column.push_back(Text(d.errorText ? *d.errorText : *d.helperText));
    BoxDecoration deco;
    if (d.filled) deco.color = d.fillColor.value_or(Color(0x0A000000));
    if (d.borderRadius) deco.borderRadius = d.borderRadius;
    if (d.borderColor) deco.border = Border::all(*d.borderColor, 1.0);
    WidgetPtr box = Container({.padding = d.contentPadding.value_or(EdgeInsets::symmetric(12, 8)),
                               .decoration = deco,
                               .child = Column({.children = column,
                                                .mainAxisSize = MainAxisSize::min,
                                                .crossAxisAlignment = CrossAxisAlignment::stretch})});
    // The drawn label and hint are excluded from semantics, so this is where a screen reader gets
    // them, the label taking precedence.
    std::string label = d.labelText ? *d.labelText : d.hintText.value_or("");
    bool enabled = a.enabled;
    // Copied so that the handler below does not depend on a reference into the widget's arguments.
    auto onTap = a.onTap;
    return Semantics({.label = label,
                      .enabled = enabled,
                      .child = GestureDetector({.onTap =
                                                    [this, enabled, onTap] {
                                                      if (!enabled) return;
                                                      // A read-only field does not take the focus, yet its
                                                      // onTap still runs, which allows a field that opens
                                                      // a picker.
                                                      if (!widget().args.readOnly) focus().requestFocus();
                                                      if (onTap) onTap();
                                                    },
                                                .behavior = HitTestBehavior::opaque,
                                                .excludeFromSemantics = true,
                                                .child = box})});
  }

 private:
  // Valid only after initState has created the own object where the widget gives none. The same
  // holds for focus().
  TextEditingController& controller() { return widget().args.controller ? *widget().args.controller : *ownController_; }
  FocusNode& focus() { return widget().args.focusNode ? *widget().args.focusNode : *ownFocus_; }
  std::unique_ptr<TextEditingController> ownController_;
  std::unique_ptr<FocusNode> ownFocus_;
  ListenerSubscription sub_;
};

}  // namespace

std::unique_ptr<StateBase> EditableText::createState() const { return std::make_unique<EditableTextState>(); }
std::unique_ptr<StateBase> TextField::createState() const { return std::make_unique<TextFieldState>(); }

}  // namespace ui
