#pragma once
// Small services of the desktop: the beep and the web browser.
#include <string>

namespace forms {

// Writes the BEL character to standard output and flushes it; EInOutError when it fails.
void Beep();

// Starts the user's browser on URL without waiting; false when no browser is found.
bool OpenURL(const std::string& URL);

}  // namespace forms
