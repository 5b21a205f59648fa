#pragma once
// The process around the program: the toolkit, the application object, the exit status.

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

}  // namespace forms
