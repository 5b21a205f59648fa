#include "process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "exceptions.h"

namespace forms {
namespace {

enum class TSpawnResult { Started, NotFound, ForkFailed };

TSpawnResult SpawnDetached(const std::string& Executable, const std::vector<std::string>& Arguments)
{
    if (access(Executable.c_str(), F_OK) != 0)
        return TSpawnResult::NotFound;
    // Everything the children need is built before forking: after fork only
    // async-signal-safe calls are allowed.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(Executable.c_str()));
    for (const std::string& a : Arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    // Fork twice: the middle child exits at once, so the player is adopted by init,
    // never lingers as our zombie and plays on after we end.
    const pid_t middle = fork();
    if (middle < 0)
        return TSpawnResult::ForkFailed;
    if (middle == 0) {
        const pid_t player = fork();
        if (player < 0)
            _exit(1);
        if (player == 0) {
            signal(SIGPIPE, SIG_DFL);  // ignored here, but not the player's business
            execv(argv[0], argv.data());
            _exit(127);
        }
        _exit(0);
    }
    int status = 0;
    while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? TSpawnResult::Started : TSpawnResult::ForkFailed;
}

}  // namespace

void TProcess::Execute()
{
    switch (SpawnDetached(m_executable, m_parameters)) {
    case TSpawnResult::Started:
        return;
    case TSpawnResult::NotFound:
        throw EProcess("Executable not found: \"" + m_executable + "\"");
    case TSpawnResult::ForkFailed:
        throw EProcess("Failed to Fork process");
    }
}

}  // namespace forms
