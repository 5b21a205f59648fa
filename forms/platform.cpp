#include "platform.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>

#include <csignal>
#include <cstdio>

#include "forms.h"

namespace forms {

// A closed standard file would be taken by the next open file (the display's socket,
// say), and the beep would write into it. Hold each closed one with /dev/null opened
// for reading, so that writes to it fail as they would on the closed file.
static void HoldClosedStandardFiles()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1)
            continue;
        const int held = open("/dev/null", O_RDONLY);
        if (held >= 0 && held != fd) {
            dup2(held, fd);
            close(held);
        }
    }
}

// Qt sends a repaint through shared memory where the X server offers it, and then waits
// for the server to answer each time: for a window this small, sending the pixels in the
// request costs less and wakes us a third as often. Any X server takes them so. The
// user's own choice stands, and what we start gets the environment as the user left it.
static void CreateToolkit(int& argc, char** argv)
{
    static const char shm[] = "QT_XCB_NO_MITSHM";
    const bool userChose = qEnvironmentVariableIsSet(shm);
    if (!userChose)
        qputenv(shm, "1");
    new QApplication(argc, argv);
    if (!userChose)
        qunsetenv(shm);
}

PlatformScope::PlatformScope(int argc, char** argv) : m_argc(argc)
{
    HoldClosedStandardFiles();
    // A reader of standard output that went away must give a write error, not end us.
    std::signal(SIGPIPE, SIG_IGN);
    if (!QCoreApplication::instance()) {
        CreateToolkit(m_argc, argv);
        m_ownsToolkit = true;
    }
    QApplication::setQuitOnLastWindowClosed(false);
    Application = new TApplication;
    RequireDerivedFormResource = false;
}

PlatformScope::~PlatformScope()
{
    delete Application;  // frees the windows, the last created first
    Application = nullptr;
    std::fflush(stdout);
    if (m_ownsToolkit)
        delete QCoreApplication::instance();
}

int RunProgram(int argc, char** argv, void (*Program)())
{
    PlatformScope platform(argc, argv);
    try {
        Program();
    } catch (...) {
        Application->HandleException();
        return 217;
    }
    return 0;
}

}  // namespace forms
