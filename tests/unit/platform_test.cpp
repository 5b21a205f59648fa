// The toolkit's start, in a process that has no toolkit yet.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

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

}  // namespace
