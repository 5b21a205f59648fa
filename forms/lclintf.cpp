/*
 * Beep writes BEL to standard output and turns a failed write or flush into EInOutError. OpenURL
 * starts the first browser program it finds in a fixed list and does not wait for it.
 */
#include "lclintf.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "exceptions.h"
#include "paths.h"
#include "process.h"

namespace forms {

void Beep()
{
    // Cleared so that a failure which leaves errno unset reports "unknown error" and not an old
    // value.
    errno = 0;
    if (std::fputc('\a', stdout) == EOF || std::fflush(stdout) == EOF) {
        const int error = errno;
        // Resets the stream's error flag so that later writes start clean.
        std::clearerr(stdout);
        throw EInOutError(std::string("Cannot write to standard output: ") +
                          (error ? std::strerror(error) : "unknown error"));
    }
}

bool OpenURL(const std::string& URL)
{
    static const char* const browsers[] = {"xdg-open", "x-www-browser", "sensible-browser", "firefox",
                                           "chromium"};
    // Names are tried in order; the first one found is started, and the result is true whatever
    // the browser then does.
    for (const char* name : browsers) {
        const std::string path = FindDefaultExecutablePath(name);
        if (path.empty())
            continue;
        TProcess browser;
        browser.SetExecutable(path);
        browser.Parameters().push_back(URL);
        browser.Execute();
        return true;
    }
    return false;
}

}  // namespace forms
