#pragma once
// The text input connection between an editable text and the keyboard (the platform's, or
// the tester's enterText).

#include <string>

namespace ui {

enum class TextInputAction { none, done, go, search, send, next, previous, newline };
enum class TextInputType { text, multiline, number, phone, datetime, emailAddress, url, visiblePassword, name };

class TextInputClient {
 public:
  virtual ~TextInputClient() = default;
  // The keyboard replaced the text.
  virtual void updateEditingValue(const std::string& text) = 0;
  virtual void performAction(TextInputAction action) = 0;
  // Focuses the field and shows the keyboard.
  virtual void requestKeyboard() = 0;
};

}  // namespace ui
