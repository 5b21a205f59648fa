/*
 * Supports the widget tests: it resets the countdown globals and starts the program for each
 * fixture test, drives the main timer by hand, and answers modal windows from a polling timer. It
 * also captures standard output through a pipe, puts recording fake programs first on PATH, and
 * counts child processes through /proc. posix_spawn and pidfd_open are interposed here so that a
 * test can make starting a process, or getting a process descriptor, fail on demand. main gives
 * each run a private runtime folder and an offscreen screen of fixed size, and routes GoogleTest's
 * failure reports around any active capture.
 */
#include "support.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
// This glibc's header forgets to declare its functions as C ones.
extern "C" {
#include <sys/pidfd.h>
}
#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "Krovatel.h"
#include "forms/dispatch.h"
#include "forms/forms.h"
#include "temporary.h"
#include "unit1.h"

namespace support {

// These stay set until a test clears them, and every later call to the interposed function fails
// meanwhile.
std::atomic<bool> RefuseSpawn{false};
std::atomic<bool> RefusePidfd{false};
// Counts Tick calls since SetUp; each ModalSeen stores it, so a test can tell on which tick a
// window appeared.
int TickCount = 0;

}  // namespace support

// glibc's posix_spawn makes its child without fork, so the refusal is made here.
extern "C" int posix_spawn(pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions,
                           const posix_spawnattr_t* attributes, char* const argv[], char* const envp[])
{
    // posix_spawn reports an error as its return value rather than through errno, so EAGAIN is
    // returned directly.
    if (support::RefuseSpawn)
        return EAGAIN;
    // RTLD_NEXT finds the C library's definition that this one shadows; the static variable limits
    // the lookup to the first call.
    static auto real = reinterpret_cast<decltype(&posix_spawn)>(dlsym(RTLD_NEXT, "posix_spawn"));
    return real(pid, path, actions, attributes, argv, envp);
}

extern "C" int pidfd_open(pid_t pid, unsigned int flags) noexcept
{
    if (support::RefusePidfd) {
        // Unlike posix_spawn, pidfd_open reports failure as -1 with errno set, here to ENOSYS.
        errno = ENOSYS;
        return -1;
    }
    static auto real = reinterpret_cast<decltype(&pidfd_open)>(dlsym(RTLD_NEXT, "pidfd_open"));
    return real(pid, flags);
}

namespace support {

void LoadCountdownState()
{
    // Zeroing every counter and clearing SETTIMER keeps one test's leftover counts or running flag
    // out of the next.
    MS = 0;
    TS = forms::TTimeStamp{};
    DT = 0;
    ACTUALTIME = 0;
    COUNTPARZVORP = 0;
    COUNTVORP = 0;
    COUNTBREAK = 0;
    COUNTBREAKEST = 0;
    SETTIMER = false;
}

void ProgramTest::SetUp()
{
    static char name[] = "Krovatel";
    static char* argv[] = {name, nullptr};
    // The order is: countdown state, then platform, then the program's start-up. TickCount is
    // zeroed last, so ticks count from the test's own start.
    LoadCountdownState();
    m_platform = std::make_unique<forms::PlatformScope>(1, argv);
    KrovatelStart();
    TickCount = 0;
}

void ProgramTest::TearDown()
{
    // Dropping the scope here pairs with its creation in SetUp, so each test gets a platform of
    // its own.
    m_platform.reset();
}

void Tick()
{
    ++TickCount;
    // The handler gets the timer as Sender and runs through forms::Dispatch, rather than being
    // called straight from the test.
    forms::Dispatch([] { Form1->TimerMainTimer(Form1->TimerMain); });
}

int TickUntilAlerts(size_t SeenBefore, ModalAnswerer& Answerer, int Limit)
{
    int ticks = 0;
    // The loop stops once the answerer has recorded more windows than SeenBefore, or after Limit
    // ticks. For example, if the fifth tick opens an alert that is answered inside it, the loop
    // returns 5. A Limit of 0 runs no tick.
    while (ticks < Limit && Answerer.Seen().size() == SeenBefore) {
        Tick();
        ++ticks;
    }
    return ticks;
}

// Forgets the answered window once it is hidden, so that its next showing is answered too.
class ModalAnswerer::Forget final : public QObject {
public:
    explicit Forget(QWidget*& answered) : m_answered(answered) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Whether the window is hidden or destroyed, the filter removes itself at once, so it acts
        // only for this one showing.
        if (watched == m_answered && (event->type() == QEvent::Hide || event->type() == QEvent::Destroy)) {
            watched->removeEventFilter(this);
            m_answered = nullptr;
        }
        // The event is never consumed, so the widget still handles its own hiding or destruction.
        return false;
    }

private:
    // This is a reference to the answerer's field, so clearing it here clears the answerer's own
    // record.
    QWidget*& m_answered;
};

ModalAnswerer::ModalAnswerer(Answer answer)
    : m_answer(answer), m_forget(std::make_unique<Forget>(m_answered)), m_timer(std::make_unique<QTimer>())
{
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] { Poll(); });
    // Polling every millisecond also runs inside a modal window's nested loop, which is how a
    // window opened during a tick gets answered before the tick returns.
    m_timer->start(1);
}

ModalAnswerer::~ModalAnswerer() = default;

std::vector<std::string> ModalAnswerer::Titles() const
{
    std::vector<std::string> titles;
    for (const ModalSeen& s : m_seen)
        titles.push_back(s.title);
    return titles;
}

void ModalAnswerer::Poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) {
        // With no visible modal window the record is cleared, so the next one, even the same
        // widget, counts as new.
        m_answered = nullptr;
        return;
    }
    // After the click, the window stays the active modal until its loop returns, so polls in
    // between must not record or answer it again.
    if (modal == m_answered)
        return;  // answered; its loop has not ended yet
    m_answered = modal;
    modal->installEventFilter(m_forget.get());
    ModalSeen seen;
    seen.title = modal->windowTitle().toStdString();
    seen.tick = TickCount;
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box)
        seen.text = box->text().toStdString();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            ++seen.visibleWindows;
    m_seen.push_back(seen);
    if (OnSeen)
        OnSeen(seen);

    if (box) {
        // For a message box, Cancel picks the Cancel button and every other answer picks OK. A box
        // with neither falls back to its default button.
        QAbstractButton* button = m_answer == Answer::Cancel ? box->button(QMessageBox::Cancel)
                                                             : box->button(QMessageBox::Ok);
        if (!button)
            button = box->defaultButton();
        button->click();
        return;
    }
    // For other modal windows, CloseFrame closes them and ReturnKey sends Return to the focused
    // widget or to the window itself. Button, Ok and Cancel all click the first push button
    // findChild returns.
    switch (m_answer) {
    case Answer::CloseFrame:
        modal->close();
        break;
    case Answer::ReturnKey:
        QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, Qt::Key_Return);
        break;
    default: {
        auto* button = modal->findChild<QPushButton*>();
        if (button)
            QTest::mouseClick(button, Qt::LeftButton);
        break;
    }
    }
}

namespace {

// Standard output as it was before the outermost capture, while one is active.
int capturedStdout = -1;
// Counts the live StdoutCapture objects; capturedStdout holds the real standard output only while
// this count is above zero.
int captures = 0;

// GoogleTest reports on standard output: a failure inside a capture must still reach
// the reader, and must not land in what the test reads back.
class ReportPastCapture final : public ::testing::TestEventListener {
public:
    // The wrapper takes ownership of the printer and passes every event straight on, except test
    // part results.
    explicit ReportPastCapture(::testing::TestEventListener* printer) : m_printer(printer) {}
    void OnTestProgramStart(const ::testing::UnitTest& u) override { m_printer->OnTestProgramStart(u); }
    void OnTestIterationStart(const ::testing::UnitTest& u, int i) override { m_printer->OnTestIterationStart(u, i); }
    void OnEnvironmentsSetUpStart(const ::testing::UnitTest& u) override { m_printer->OnEnvironmentsSetUpStart(u); }
    void OnEnvironmentsSetUpEnd(const ::testing::UnitTest& u) override { m_printer->OnEnvironmentsSetUpEnd(u); }
    void OnTestSuiteStart(const ::testing::TestSuite& s) override { m_printer->OnTestSuiteStart(s); }
    void OnTestStart(const ::testing::TestInfo& t) override { m_printer->OnTestStart(t); }
    void OnTestPartResult(const ::testing::TestPartResult& r) override
    {
        // With no capture active, a result prints as usual.
        if (capturedStdout < 0) {
            m_printer->OnTestPartResult(r);
            return;
        }
        // Both flushes keep the captured text and the report apart: the report goes to the real
        // output, and afterwards the pipe is put back as standard output.
        std::fflush(stdout);
        const int pipe = dup(STDOUT_FILENO);
        dup2(capturedStdout, STDOUT_FILENO);
        m_printer->OnTestPartResult(r);
        std::fflush(stdout);
        dup2(pipe, STDOUT_FILENO);
        close(pipe);
    }
    void OnTestEnd(const ::testing::TestInfo& t) override { m_printer->OnTestEnd(t); }
    void OnTestSuiteEnd(const ::testing::TestSuite& s) override { m_printer->OnTestSuiteEnd(s); }
    void OnEnvironmentsTearDownStart(const ::testing::UnitTest& u) override { m_printer->OnEnvironmentsTearDownStart(u); }
    void OnEnvironmentsTearDownEnd(const ::testing::UnitTest& u) override { m_printer->OnEnvironmentsTearDownEnd(u); }
    void OnTestIterationEnd(const ::testing::UnitTest& u, int i) override { m_printer->OnTestIterationEnd(u, i); }
    void OnTestProgramEnd(const ::testing::UnitTest& u) override { m_printer->OnTestProgramEnd(u); }

private:
    std::unique_ptr<::testing::TestEventListener> m_printer;
};

}  // namespace

StdoutCapture::StdoutCapture()
{
    int fds[2];
    // If no pipe can be made, standard output is left alone and both descriptors stay -1. The
    // destructor checks them, and Take returns an empty string.
    if (pipe(fds) != 0)
        return;
    // Flushing first keeps output buffered before the capture out of the pipe.
    std::fflush(stdout);
    m_saved = dup(STDOUT_FILENO);
    dup2(fds[1], STDOUT_FILENO);
    close(fds[1]);
    m_read = fds[0];
    // The read end is non-blocking, so Take drains what is there and stops instead of waiting for
    // more.
    fcntl(m_read, F_SETFL, O_NONBLOCK);
    // Only the outermost capture records the real output; an inner one's saved descriptor is the
    // outer capture's pipe.
    if (captures++ == 0)
        capturedStdout = m_saved;
}

StdoutCapture::~StdoutCapture()
{
    // Each capture restores the descriptor it found, so nested captures must end innermost first.
    // The flush sends still-buffered text into this capture before the switch back.
    std::fflush(stdout);
    if (m_saved >= 0) {
        if (--captures == 0)
            capturedStdout = -1;
        dup2(m_saved, STDOUT_FILENO);
        close(m_saved);
    }
    if (m_read >= 0)
        close(m_read);
}

std::string StdoutCapture::Take()
{
    std::fflush(stdout);
    char buffer[4096];
    ssize_t n;
    // The loop ends when read returns 0, or -1 because the non-blocking pipe is empty.
    while ((n = read(m_read, buffer, sizeof buffer)) > 0)
        m_data.append(buffer, static_cast<size_t>(n));
    std::string taken;
    // Swapping hands over what was collected and empties m_data, so each Take returns only the
    // output since the last one.
    taken.swap(m_data);
    return taken;
}

FakeProgram::FakeProgram(const std::string& name, const std::string& Then)
{
    std::string pattern = TemporaryPattern("krovatel-fake");
    // mkdtemp makes the folder and rewrites the pattern in place with the folder's real name.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("no temporary folder");
    m_dir = pattern;
    const std::string script = m_dir + "/" + name;
    // The script writes the argument count and then each argument, each followed by a NUL byte,
    // into a .part file. It then renames the file to .call, so Calls never reads a half-written
    // record. For example, running it with a and "b c" records "2\0a\0b c\0".
    std::ofstream(script) << "#!/bin/sh\n"
                             "dir='"
                          << m_dir
                          << "'\n"
                             "f=$(mktemp \"$dir/call.XXXXXX\")\n"
                             "{ printf '%s\\0' \"$#\"; printf '%s\\0' \"$@\"; } > \"$f.part\"\n"
                             "mv \"$f.part\" \"$f.call\"\n"
                             "rm -f \"$f\"\n"
                          << Then << "\n";
    chmod(script.c_str(), 0755);
    const char* path = std::getenv("PATH");
    // If PATH was unset, a default is used both to build the new PATH and for the destructor to
    // restore, so afterwards PATH is set rather than left unset.
    m_savedPath = path ? path : "/usr/bin:/bin";
    setenv("PATH", (m_dir + ":" + m_savedPath).c_str(), 1);
}

FakeProgram::~FakeProgram()
{
    // PATH is restored before the folder is removed.
    setenv("PATH", m_savedPath.c_str(), 1);
    (void)!std::system(("rm -rf '" + m_dir + "'").c_str());
}

std::vector<std::vector<std::string>> FakeProgram::Calls(size_t Expected, int WaitMs) const
{
    std::vector<std::vector<std::string>> calls;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WaitMs);
    for (;;) {
        // The list is rebuilt from scratch on each pass, because the folder is read again until
        // enough records appear.
        calls.clear();
        if (DIR* dir = opendir(m_dir.c_str())) {
            while (dirent* entry = readdir(dir)) {
                const std::string file = entry->d_name;
                // Only finished records count; .part files and the mktemp placeholder are skipped.
                if (file.size() < 5 || file.substr(file.size() - 5) != ".call")
                    continue;
                std::ifstream in(m_dir + "/" + file, std::ios::binary);
                std::stringstream content;
                content << in.rdbuf();
                std::vector<std::string> fields;
                std::string field;
                for (char c : content.str()) {
                    if (c == '\0') {
                        fields.push_back(field);
                        field.clear();
                    } else {
                        field += c;
                    }
                }
                std::vector<std::string> args;
                // The first field gives the argument count, so fields {"2","a","b c"} yield the
                // call {"a","b c"}. An empty file yields a call with no arguments.
                const size_t count = fields.empty() ? 0 : std::stoul(fields[0]);
                for (size_t i = 1; i <= count && i < fields.size(); ++i)
                    args.push_back(fields[i]);
                calls.push_back(args);
            }
            closedir(dir);
        }
        // With Expected 0 this returns on the first pass. Calls come in readdir order, not in the
        // order they were made.
        if (calls.size() >= Expected || std::chrono::steady_clock::now() > deadline)
            return calls;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void RunEvents(int Milliseconds)
{
    QEventLoop loop;
    // The loop quits after the given time; meanwhile timers such as the answerer's polling, and
    // posted events, are processed.
    QTimer::singleShot(Milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void Press(forms::TControl* Button)
{
    // QTest clicks the centre of the widget with the left button.
    QTest::mouseClick(Button->Widget(), Qt::LeftButton);
}

// The state of each child of this process, one letter each (R, S, Z, ...).
static std::string ChildStates()
{
    std::string states;
    const pid_t self = getpid();
    DIR* proc = opendir("/proc");
    // Every /proc entry is tried; an entry that is not a process has no stat file to read and is
    // skipped.
    while (dirent* entry = proc ? readdir(proc) : nullptr) {
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        if (!std::getline(stat, line))
            continue;
        // The command name in parentheses can itself contain spaces or ')', so the search uses the
        // last ')'. The state letter starts two characters after it and is followed by the parent
        // pid. For example, "1234 (sh) Z 1000 ..." gives state Z and parent 1000.
        const auto close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        std::istringstream rest(line.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == self)
            states += state;
    }
    if (proc)
        closedir(proc);
    return states;
}

int ZombieChildren()
{
    const std::string states = ChildStates();
    // A process in state Z has exited but has not been waited for.
    return static_cast<int>(std::count(states.begin(), states.end(), 'Z'));
}

int Children()
{
    return static_cast<int>(ChildStates().size());
}

}  // namespace support

int main(int argc, char** argv)
{
    // A death test's child runs this again, and ends without returning here: it takes the
    // runtime folder and platform of the parent from its environment, and the parent alone
    // removes the folder.
    static constexpr char DeathTestFlag[] = "--gtest_internal_run_death_test";
    // Only the flag's prefix is compared, because GoogleTest adds a value after it.
    const bool deathTestChild = std::any_of(argv, argv + argc, [](const char* arg) {
        return std::strncmp(arg, DeathTestFlag, sizeof DeathTestFlag - 1) == 0;
    });
    std::string runtime = TemporaryPattern("krovatel-runtime");  // mkdtemp makes it private (0700)
    // If mkdtemp fails, the environment is left as it is and the tests run on whatever platform it
    // names.
    if (!deathTestChild && mkdtemp(runtime.data())) {
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        // The offscreen platform, with one screen and windows without frames, so that a
        // window's position is the one the program gave it.
        const std::string config = runtime + "/offscreen.json";
        std::ofstream(config) << R"({"windowFrameMargins": false, "screens": [{"name": "screen", "x": 0, "y": 0,
        "width": 1280, "height": 800, "logicalDpiX": 96, "logicalDpiY": 96, "dpr": 1}]})";
        qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).c_str());
    }
    // QApplication is built before InitGoogleTest, so Qt removes the arguments it knows and
    // updates argc first.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    // The threadsafe style starts this program afresh for each death test, which is why the child
    // has to be detected above.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::testing::TestEventListeners& listeners = ::testing::UnitTest::GetInstance()->listeners();
    // Release takes the default printer out of GoogleTest's list and hands it to the wrapper, so
    // each event is printed once.
    listeners.Append(new support::ReportPastCapture(listeners.Release(listeners.default_result_printer())));
    const int result = RUN_ALL_TESTS();
    if (!deathTestChild)
        (void)!std::system(("rm -rf '" + runtime + "'").c_str());
    return result;
}
