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

// Whether Screen, as libxcb read it from the display name Display, is one of the Screens
// of its server, and the very number that the name writes: libxcb wraps a number past an
// int into one, and takes a minus sign.
bool ScreenUsable(const char* Display, int Screen, int Screens);

// Text from outside (a name, a server's words) fit to stand inside a line on a terminal:
// every control or format character (C0, C1, a byte-order or direction mark) and line or
// paragraph separator becomes a '?'; bytes that are no UTF-8 become U+FFFD.
std::string OneLine(std::string_view Text);

}  // namespace forms
