#include "process.h"

#include <spawn.h>
// This glibc's header forgets to declare its functions as C ones.
extern "C" {
#include <sys/pidfd.h>
}
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <vector>

#include "exceptions.h"

extern char** environ;

namespace forms {
namespace {

// One running child, watched through a descriptor that turns readable when it ends.
class TChildWatch final : public QSocketNotifier {
public:
    TChildWatch(pid_t pid, int pidfd, QObject* parent)
        : QSocketNotifier(pidfd, QSocketNotifier::Read, parent), m_pid(pid), m_pidfd(pidfd)
    {
        connect(this, &QSocketNotifier::activated, this, &TChildWatch::Ended);
    }
    ~TChildWatch() override
    {
        setEnabled(false);  // off the loop before its descriptor goes
        close(m_pidfd);
    }

private:
    void Ended()
    {
        if (waitpid(m_pid, nullptr, WNOHANG) == 0)
            return;
        setEnabled(false);
        deleteLater();
    }
    pid_t m_pid;
    int m_pidfd;
};

// Collects finished children from the event loop without ever waiting for one. Where the
// kernel gives no process descriptors, it looks for them now and then, and only while
// some are still running.
class TChildReaper final : public QObject {
public:
    explicit TChildReaper(QObject* parent) : QObject(parent)
    {
        m_poll.setInterval(PollMs);
        connect(&m_poll, &QTimer::timeout, this, &TChildReaper::Poll);
    }

    void Watch(pid_t pid)
    {
        const int pidfd = pidfd_open(pid, 0);
        if (pidfd >= 0) {
            new TChildWatch(pid, pidfd, this);
            return;
        }
        m_polled.push_back(pid);
        m_poll.start();
    }

private:
    static constexpr int PollMs = 100;

    void Poll()
    {
        m_polled.erase(std::remove_if(m_polled.begin(), m_polled.end(),
                                      [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; }),
                       m_polled.end());
        if (m_polled.empty())
            m_poll.stop();
    }

    QTimer m_poll;
    std::vector<pid_t> m_polled;
};

// The reaper lives as long as the application object; without one there is no loop to
// collect from, and the children are left to the system when we end.
void Collect(pid_t pid)
{
    static QPointer<TChildReaper> reaper;
    if (!reaper && QCoreApplication::instance())
        reaper = new TChildReaper(QCoreApplication::instance());
    if (reaper)
        reaper->Watch(pid);
}

enum class TSpawnResult { Started, NotFound, SpawnFailed };

// The start itself: nothing but the exec runs in the child, which gets the standard
// streams only (descriptors our own launcher left open are none of its business), no
// blocked signals, and SIGPIPE back at its default, since we ignore it.
int Spawn(pid_t& pid, char* const argv[])
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signalSet;
    sigemptyset(&signalSet);
    posix_spawnattr_setsigmask(&attributes, &signalSet);
    sigaddset(&signalSet, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &signalSet);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const int error = posix_spawn(&pid, argv[0], &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

TSpawnResult SpawnUnwaited(const std::string& Executable, const std::vector<std::string>& Arguments)
{
    if (access(Executable.c_str(), F_OK) != 0)
        return TSpawnResult::NotFound;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(Executable.c_str()));
    for (const std::string& a : Arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    switch (Spawn(pid, argv.data())) {
    case 0:
        Collect(pid);
        return TSpawnResult::Started;
    case EAGAIN:
    case ENOMEM:
        return TSpawnResult::SpawnFailed;  // no new process could be made
    case ENOENT:
        if (access(Executable.c_str(), F_OK) != 0)
            return TSpawnResult::NotFound;  // gone since we looked
        [[fallthrough]];
    default:
        // The child was made but could not run the program (not executable, say):
        // that is the child's failure, and it is not reported.
        return TSpawnResult::Started;
    }
}

}  // namespace

void TProcess::Execute()
{
    switch (SpawnUnwaited(m_executable, m_parameters)) {
    case TSpawnResult::Started:
        return;
    case TSpawnResult::NotFound:
        throw EProcess("Executable not found: \"" + m_executable + "\"");
    case TSpawnResult::SpawnFailed:
        throw EProcess("Failed to Fork process");
    }
}

}  // namespace forms
