#pragma once
// The process around the program: the toolkit, the application object, the exit status.

#include <string>
#include <string_view>

namespace forms {

// Readies the toolkit and Application, runs Program, frees the windows, and gives
// the exit status: 0, or 217 when Program itself failed and the user chose OK.
int RunProgram(int argc, char** argv, void (*Program)());

// The toolkit and Application for as long as it lives (tests use it directly).
class PlatformScope {
public:
    PlatformScope(int argc, char** argv);
    ~PlatformScope();
    PlatformScope(const PlatformScope&) = delete;
    PlatformScope& operator=(const PlatformScope&) = delete;

private:
    int m_argc;
    bool m_ownsToolkit = false;
};

// The screen that an X display's name asks for, by its number as written (libxcb wraps a
// number past an int into one, and takes a minus sign): -1 where it names none that a
// server can have, or is no name libxcb takes.
int ScreenNamed(const char* display);

// Text from outside (a name, a server's words) fit to stand inside a line on a terminal:
// every control character, C0 or C1, becomes a '?'; bytes that are no UTF-8 become U+FFFD.
std::string OneLine(std::string_view text);

}  // namespace forms
