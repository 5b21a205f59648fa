#pragma once
// Modal message boxes.
#include <string>

namespace forms {

// A modal box with the text and one OK button, captioned with the application title.
void ShowMessage(const std::string& Msg);

// The text of the box that reports an exception escaping a handler.
std::string ExceptionBoxText(const std::string& message);

enum class TBoxAnswer { Ok, Other };
// The exception box: error icon, OK (default) and Cancel.
TBoxAnswer ShowExceptionBox(const std::string& caption, const std::string& text);

}  // namespace forms
