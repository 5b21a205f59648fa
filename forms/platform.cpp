#include "platform.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QThreadPool>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fonts.h"
#include "forms.h"
#include "keys.h"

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

// Without a display the toolkit tells it in three messages, advises reinstalling and
// aborts, leaving a core. While the toolkit starts, its complaint about the display is
// turned into one line of ours and status 1; any other message passes unchanged.
namespace {

QtMessageHandler g_toolkitHandler = nullptr;
const char* g_programName = "";
bool g_noDisplay = false;
std::string g_display;

void ToolkitStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    static const QString noConnection = QStringLiteral("could not connect to display");
    if (!g_noDisplay && message.startsWith(noConnection)) {
        g_noDisplay = true;
        g_display = message.mid(noConnection.size()).trimmed().toStdString();
        return;
    }
    if (!g_noDisplay) {
        g_toolkitHandler(type, context, message);
        return;
    }
    if (type != QtFatalMsg)
        return;  // the rest of the same story
    if (!g_display.empty())
        std::fprintf(stderr, "%s: cannot open the X display \"%s\"\n", g_programName, g_display.c_str());
    else
        std::fprintf(stderr, "%s: no X display (DISPLAY is %s)\n", g_programName,
                     std::getenv("DISPLAY") ? "empty" : "not set");
    _exit(1);
}

// Qt sends a repaint through shared memory where the X server offers it, and then waits
// for the server to answer each time: for a window this small, sending the pixels in the
// request costs less and wakes us a third as often. Any X server takes them so. The
// user's own choice stands, and what we start gets the environment as the user left it.
void StartToolkit(int& argc, char** argv)
{
    const char* slash = argc > 0 ? std::strrchr(argv[0], '/') : nullptr;
    g_programName = slash ? slash + 1 : argc > 0 ? argv[0] : "";
    static const char shm[] = "QT_XCB_NO_MITSHM";
    const bool userChose = qEnvironmentVariableIsSet(shm);
    if (!userChose)
        qputenv(shm, "1");
    g_toolkitHandler = qInstallMessageHandler(ToolkitStartMessage);
    new QApplication(argc, argv);
    qInstallMessageHandler(g_toolkitHandler);
    if (!userChose)
        qunsetenv(shm);
}

}  // namespace

// The toolkit's painting hands large fills to its global thread pool and waits for them.
// A pool thread that has sat idle ends, and a new one is made for the next such fill:
// where no thread can be made (the process limit reached) the fill never happens and the
// window freezes for good. So the pool gets one thread, made now, that never ends.
static void KeepOnePaintingThread()
{
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(1);
    pool->setExpiryTimeout(-1);
    pool->start([] {});
}

PlatformScope::PlatformScope(int argc, char** argv) : m_argc(argc)
{
    HoldClosedStandardFiles();
    // A reader of standard output that went away must give a write error, not end us.
    std::signal(SIGPIPE, SIG_IGN);
    if (!QCoreApplication::instance()) {
        StartToolkit(m_argc, argv);
        m_ownsToolkit = true;
    }
    UseDefaultFont();
    KeepOnePaintingThread();
    QApplication::setQuitOnLastWindowClosed(false);
    IgnoreRepeatedButtonKeys();
    Application = new TApplication;
    RequireDerivedFormResource = false;
}

PlatformScope::~PlatformScope()
{
    delete Application;  // frees the windows, the last created first
    Application = nullptr;
    AllowRepeatedButtonKeys();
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
