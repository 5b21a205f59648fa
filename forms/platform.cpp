#include "platform.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QApplication>
#include <QStringDecoder>
#include <QThreadPool>

#include <xcb/xcb.h>

#include <algorithm>
#include <cctype>
#include <climits>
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

namespace {

// The value of the toolkit's option Name ("-name value" or "--name value"); the last wins.
const char* OptionValue(int argc, char** argv, const char* Name)
{
    const char* value = nullptr;
    for (int i = 1; i + 1 < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] == '-' && arg[1] == '-')
            ++arg;
        if (std::strcmp(arg, Name) == 0)
            value = argv[++i];
    }
    return value;
}

// The platform the user chose for the toolkit, or nullptr.
const char* ChosenPlatform(int argc, char** argv)
{
    if (const char* option = OptionValue(argc, argv, "-platform"))
        return option;
    const char* variable = std::getenv("QT_QPA_PLATFORM");
    return variable && *variable ? variable : nullptr;
}

// Whether the toolkit can start on nothing but X: every platform of the list, tried in
// order, is X ("xcb", with or without options after a colon). Read as the toolkit reads it.
bool OnlyX(const char* platforms)
{
    bool any = false;
    for (const QString& entry : QString::fromLocal8Bit(platforms).split(u';', Qt::SkipEmptyParts)) {
        const QString name = entry.split(u':', Qt::SkipEmptyParts).value(0).toLower();
        if (name.isEmpty())
            continue;
        if (name != QLatin1String("xcb"))
            return false;
        any = true;
    }
    return any;
}

// A setting of ours in the environment while the toolkit starts, then the user's again,
// so that what we start gets the environment as the user left it.
class StartSetting {
public:
    StartSetting(const char* name, const char* value, bool userChose)
        : m_name(name), m_ours(!userChose), m_had(qEnvironmentVariableIsSet(name)), m_users(qgetenv(name))
    {
        if (m_ours)
            qputenv(m_name, value);
    }
    ~StartSetting()
    {
        if (m_ours && m_had)
            qputenv(m_name, m_users);
        else if (m_ours)
            qunsetenv(m_name);
    }
    StartSetting(const StartSetting&) = delete;
    StartSetting& operator=(const StartSetting&) = delete;

private:
    const char* m_name;
    bool m_ours;
    bool m_had;
    QByteArray m_users;
};

void StartToolkit(int& argc, char** argv)
{
    // Qt sends a repaint through shared memory where the X server offers it, and then
    // waits for the server to answer each time: for a window this small, sending the
    // pixels in the request costs less and wakes us a third as often. Any X server takes
    // them so.
    const StartSetting shm("QT_XCB_NO_MITSHM", "1", qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"));
    // Where the user chose no platform it is X, even on a Wayland desktop: the windows are
    // laid out for it, and the display has been tried.
    const StartSetting platform("QT_QPA_PLATFORM", "xcb", ChosenPlatform(argc, argv) != nullptr);
    new QApplication(argc, argv);
}

// Runs Work with standard error kept in memory, and gives what was written there as
// words on one line. libxcb writes there the server's reason for a refusal, which it
// gives nowhere else: the user is to see it in our one line, not as lines of its own.
template <class Work>
std::string StandardErrorOf(const Work& work)
{
    const int caught = memfd_create("krovatel-xcb-refusal", MFD_CLOEXEC);
    const int saved = caught >= 0 ? fcntl(2, F_DUPFD_CLOEXEC, 3) : -1;
    if (saved < 0) {
        if (caught >= 0)
            close(caught);
        work();
        return {};
    }
    dup2(caught, 2);
    work();
    dup2(saved, 2);
    close(saved);
    char buffer[512];
    const ssize_t got = pread(caught, buffer, sizeof buffer, 0);
    close(caught);
    std::string words;
    for (ssize_t i = 0; i < got; ++i) {
        const bool blank = std::isspace(static_cast<unsigned char>(buffer[i]));
        if (blank && (words.empty() || words.back() == ' '))
            continue;
        words += blank ? ' ' : buffer[i];
    }
    while (!words.empty() && words.back() == ' ')
        words.pop_back();
    return words;
}

// The program's name for the line, from argv[0]; a launcher may give none.
std::string ProgramName(int argc, char** argv)
{
    const char* path = argc > 0 && argv[0] ? argv[0] : "";
    const char* slash = std::strrchr(path, '/');
    const char* name = slash ? slash + 1 : path;
    return *name ? name : "Krovatel";
}

// Without a display the toolkit advises reinstalling and aborts, leaving a core; the
// display's name it gives only in a warning that the user may have silenced. So when it
// is to start on X alone, the display is tried first, and a refusal told in one line:
// no server, a server that turns us away, or a screen that the server does not have.
// The connection is held until the toolkit has its own: a server left without clients
// resets, and would turn the toolkit away meanwhile.
class XDisplayCheck {
public:
    XDisplayCheck(int argc, char** argv)
    {
        const char* chosen = ChosenPlatform(argc, argv);
        if (chosen && !OnlyX(chosen))
            return;
        const char* option = OptionValue(argc, argv, "-display");
        const char* display = option && *option ? option : std::getenv("DISPLAY");
        std::string reason;
        if (display && *display) {
            // A screen number wrapped into an int would pass as another screen, or as a
            // negative one that the toolkit takes as an index.
            int screen = 0;
            reason = StandardErrorOf([&] { m_connection = xcb_connect(display, &screen); });
            if (xcb_connection_has_error(m_connection) == 0 &&
                ScreenUsable(display, screen, xcb_setup_roots_length(xcb_get_setup(m_connection))))
                return;
        }
        Close();
        m_opens = false;
        // Every text of the line comes from outside: none may break it or command the terminal.
        const std::string program = OneLine(ProgramName(argc, argv));
        if (display && *display)
            std::fprintf(stderr, "%s: cannot open the X display \"%s\"%s%s\n", program.c_str(),
                         OneLine(display).c_str(), reason.empty() ? "" : ": ", OneLine(reason).c_str());
        else
            std::fprintf(stderr, "%s: no X display (DISPLAY is %s)\n", program.c_str(),
                         display ? "empty" : "not set");
    }
    ~XDisplayCheck() { Close(); }
    void Close()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
        m_connection = nullptr;
    }
    XDisplayCheck(const XDisplayCheck&) = delete;
    XDisplayCheck& operator=(const XDisplayCheck&) = delete;
    bool Opens() const { return m_opens; }

private:
    xcb_connection_t* m_connection = nullptr;
    bool m_opens = true;
};

}  // namespace

bool ScreenUsable(const char* Display, int Screen, int Screens)
{
    if (Screen < 0 || Screen >= Screens)
        return false;
    // A screen number ends the name, after its last dot; libxcb reads it with strtoul,
    // which takes blanks and a sign before the digits. Where the name ends otherwise, the
    // dot is a host's or a path's, and the screen libxcb's own default.
    const char* dot = std::strrchr(Display, '.');
    if (!dot)
        return true;
    const char* digit = dot + 1;
    while (std::isspace(static_cast<unsigned char>(*digit)))
        ++digit;
    if (*digit == '-' || *digit == '+')
        ++digit;
    if (!std::isdigit(static_cast<unsigned char>(*digit)))
        return true;
    // Held just past an int, which no screen equals, however long the number.
    long long number = 0;
    for (; std::isdigit(static_cast<unsigned char>(*digit)); ++digit)
        number = std::min<long long>(number * 10 + (*digit - '0'), INT_MAX + 1LL);
    if (*digit != '\0')
        return true;
    // libxcb's screen must be the number written: a minus sign (but on 0), or a reading of
    // the name other than this one, would make them differ.
    return number == Screen;
}

std::string OneLine(std::string_view Text)
{
    // All of the text at once, a sequence cut short at its end included; and a leading
    // byte-order mark kept, to be shown like any other.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString decoded = decoder(QByteArrayView(Text.data(), static_cast<qsizetype>(Text.size())));
    QString shown;
    for (const char32_t c : decoded.toUcs4()) {
        switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            shown += u'?';
            break;
        default:
            shown += QChar::fromUcs4(c);
        }
    }
    return shown.toStdString();
}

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
    HoldClosedStandardFiles();  // before the first descriptor of ours, the display's
    XDisplayCheck display(argc, argv);
    if (!display.Opens())
        return 1;
    PlatformScope platform(argc, argv);
    display.Close();
    try {
        Program();
    } catch (...) {
        Application->HandleException();
        return 217;
    }
    return 0;
}

}  // namespace forms
