/*
 * Splits directory parts off paths, finds a program by name along the PATH entries, and reads the
 * running program's own path. Helpers test each candidate file and turn relative PATH entries into
 * absolute ones.
 */
#include "paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace forms {

std::string ExtractFilePath(const std::string& FileName)
{
    const auto slash = FileName.rfind('/');
    // For "/usr/bin/ls" this gives "/usr/bin/", and for "ls" it gives "".
    return slash == std::string::npos ? std::string() : FileName.substr(0, slash + 1);
}

static bool IsExecutableFile(const std::string& path)
{
    struct stat st {};
    // The file must be a regular file that access permits executing, so directories with an
    // execute bit are skipped.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

static std::string CurrentDirectory()
{
    char buffer[PATH_MAX];
    // When getcwd fails, for example because the directory was removed, the result is empty and
    // the caller skips the entry.
    return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

std::string FindDefaultExecutablePath(const std::string& Name)
{
    if (Name.empty() || Name.find('/') != std::string::npos)
        return {};
    const char* path = std::getenv("PATH");
    if (!path)
        return {};
    const std::string dirs(path);
    std::string::size_type start = 0;
    // The test uses <= so that a trailing ':' still yields a final empty entry, which is then
    // skipped.
    while (start <= dirs.size()) {
        auto end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        start = end + 1;
        if (dir.empty())
            continue;
        if (dir[0] != '/') {
            const std::string cwd = CurrentDirectory();
            if (cwd.empty())
                continue;
            // "." becomes the working directory itself, and "bin" becomes the working directory
            // plus "/bin".
            dir = cwd + (dir == "." ? "" : "/" + dir);
        }
        // An entry such as "/" already ends in a slash, so none is added and no "//" is formed.
        std::string candidate = dir + (dir.back() == '/' ? "" : "/") + Name;
        if (IsExecutableFile(candidate))
            return candidate;
    }
    return {};
}

std::string ReadExeName()
{
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    // readlink writes no terminating NUL, so n gives the string's length. A relative result yields
    // empty.
    if (n <= 0 || buffer[0] != '/')
        return {};
    return std::string(buffer, static_cast<size_t>(n));
}

}  // namespace forms
