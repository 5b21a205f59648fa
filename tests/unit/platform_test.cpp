// The toolkit's start, in a process that has no toolkit yet.
#include <gtest/gtest.h>

#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <string>

#include "forms/platform.h"
#include "temporary.h"

namespace {

// The toolkit is started with a setting of its own; what the program starts later (the
// player, the browser) must see the user's environment, the user's own setting kept.
TEST(Platform, WhatTheProgramStartsSeesTheUsersEnvironment)
{
    static char name[] = "Krovatel";
    static char* argv[] = {name, nullptr};
    static const char variable[] = "QT_XCB_NO_MITSHM";
    std::string runtime = TemporaryPattern("krovatel-runtime");
    ASSERT_NE(mkdtemp(runtime.data()), nullptr);  // private (0700), for the toolkit
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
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
    EXPECT_EQ(rmdir(runtime.c_str()), 0);
}

// A screen is usable where the server has it and the name writes its very number: not
// where libxcb wrapped a number past an int, or one with a minus sign, into the int it gives.
TEST(Platform, AScreenIsUsableOnlyByTheNumberWritten)
{
    constexpr int Screens = 2;
    const struct {
        const char* display;
        bool usable;
    } cases[] = {
        {":5", true},
        {":5.0", true},
        {":5.1", true},
        {"unix:5.1", true},
        {"host.example:5", true},
        {"host.example:5.1", true},
        {"10.0.0.1:5", true},
        {"[::1]:5.1", true},
        {"host::5.1", true},
        {":5.00001", true},
        {":5.+1", true},
        {":5. 1", true},
        {":5.-0", true},
        {":5.2", false},
        {":5.2147483647", false},
        {":5.-1", false},
        {"unix:5.-1", false},
        {":5.-2147483648", false},
        {":5.2147483648", false},
        {":5.4294967295", false},
        {":5.4294967296", false},  // wrapped to 0
        {":5.4294967297", false},  // wrapped to 1
        {":5.-4294967295", false},  // wrapped to 1
        {":5.18446744073709551616", false},
        {":5.18446744073709551617", false},
    };
    for (const auto& c : cases) {
        char* host = nullptr;
        int display = 0;
        int screen = 0;
        ASSERT_TRUE(xcb_parse_display(c.display, &host, &display, &screen)) << c.display;
        std::free(host);
        EXPECT_EQ(forms::ScreenUsable(c.display, screen, Screens), c.usable)
            << '"' << c.display << "\" read by libxcb as screen " << screen;
    }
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
        {"\ufeff:0", "?:0"},                                   // a byte-order mark
        {"\u202etxt.exe", "?txt.exe"},                         // a direction override
        {"one\u2028two\u2029three", "one?two?three"},
        {"caf\u00e9 \u2013 \U0001F345", "caf\u00e9 \u2013 \U0001F345"},
        {"csi\u009b31m", "csi?31m"},                          // a C1 control, written in UTF-8
        {"\u0080\u009f\u00a0", "??\u00a0"},
        {"bad\xff\xc2", "bad\ufffd\ufffd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(forms::OneLine(c.text), c.shown) << c.text;
}

}  // namespace
