// The toolkit's start, in a process that has no toolkit yet.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "forms/platform.h"

namespace {

// The toolkit is started with a setting of its own; what the program starts later (the
// player, the browser) must see the user's environment, the user's own setting kept.
TEST(Platform, WhatTheProgramStartsSeesTheUsersEnvironment)
{
    static char name[] = "Krovatel";
    static char* argv[] = {name, nullptr};
    static const char variable[] = "QT_XCB_NO_MITSHM";
    char runtime[] = "/tmp/krovatel-runtime-XXXXXX";  // private (0700), for the toolkit
    ASSERT_NE(mkdtemp(runtime), nullptr);
    setenv("XDG_RUNTIME_DIR", runtime, 1);
    for (const char* users : {static_cast<const char*>(nullptr), "", "0", "1"}) {
        if (users)
            setenv(variable, users, 1);
        else
            unsetenv(variable);
        {
            forms::PlatformScope platform(1, argv);
            const char* seen = getenv(variable);
            if (users)
                EXPECT_STREQ(seen ? seen : "(unset)", users);
            else
                EXPECT_STREQ(seen, nullptr);
        }
    }
    unsetenv(variable);
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(rmdir(runtime), 0);
}

// The screen is taken by the number written: one that libxcb would wrap into an int, or
// read with a minus sign, names no screen, whatever int it became.
TEST(Platform, TheScreenIsTheNumberWritten)
{
    const struct {
        const char* display;
        int screen;
    } cases[] = {
        {":0", 0},
        {":5", 0},
        {":5.0", 0},
        {":5.1", 1},
        {"unix:5.2", 2},
        {"host:5.3", 3},
        {"host.example:5", 0},
        {"host.example:5.1", 1},
        {"[::1]:5.1", 1},
        {"host::5.1", 1},
        {":5.00001", 1},
        {":5.+1", 1},
        {":5. 1", 1},
        {":5.-0", 0},
        {":5.2147483647", 2147483647},
        {":5.-1", -1},
        {"unix:5.-1", -1},
        {":5.-2147483648", -1},
        {":5.2147483648", -1},
        {":5.4294967295", -1},
        {":5.4294967296", -1},
        {":5.4294967297", -1},
        {":5.18446744073709551617", -1},
        {":5.", -1},
        {":5.1x", -1},
        {":5.1\n", -1},
        {":5.x", -1},
        {"5", -1},
        {"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(forms::ScreenNamed(c.display), c.screen) << '"' << c.display << '"';
}

// Nothing from outside may end the line or send the terminal a command; the rest shows.
TEST(Platform, OneLineShowsEveryControlCharacterAsAQuestionMark)
{
    using namespace std::string_literals;
    const struct {
        std::string text;
        const char* shown;
    } cases[] = {
        {":0", ":0"},
        {"", ""},
        {":1\n\x1b[31m", ":1??[31m"},
        {"a\tb\rc\x7f\x07", "a?b?c??"},
        {"nul\0here"s, "nul?here"},
        {"caf\u00e9 \u2013 \U0001F345", "caf\u00e9 \u2013 \U0001F345"},
        {"csi\u009b31m", "csi?31m"},                          // a C1 control, written in UTF-8
        {"\u0080\u009f\u00a0", "??\u00a0"},
        {"bad\xff\xc2", "bad\ufffd\ufffd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(forms::OneLine(c.text), c.shown) << c.text;
}

}  // namespace
