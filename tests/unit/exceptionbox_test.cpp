/*
 * Checks the exception box text and that exceptions carry their class name, their message and a
 * stack trace.
 */
#include <gtest/gtest.h>

#include "forms/dialogs.h"
#include "forms/exceptions.h"

using namespace forms;

namespace {

const char* const Tail = "\n\nPress OK to ignore and risk data corruption.\nPress Cancel to kill the program.";

TEST(ExceptionBoxText, AddsAFullStopOnlyWhereMissing)
{
    struct Case {
        const char* message;
        std::string text;
    };
    // A full stop is added unless the message already ends with one. An empty message gives the
    // tail alone, and an inner newline is kept.
    const Case cases[] = {
        {"No timers available", std::string("No timers available.") + Tail},
        {"Already ends.", std::string("Already ends.") + Tail},
        {"", std::string(Tail)},
        {"Two lines\nhere", std::string("Two lines\nhere.") + Tail},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExceptionBoxText(c.message), c.text) << c.message;
}

TEST(Exceptions, CarryTheirClassNameAndMessage)
{
    try {
        throw EProcess("Failed to Fork process");
    } catch (const Exception& e) {
        EXPECT_STREQ(e.ClassName(), "EProcess");
        EXPECT_EQ(e.Message(), "Failed to Fork process");
        EXPECT_FALSE(e.StackTrace().empty());
    }
    // Even without being thrown, these report their own class names.
    EXPECT_STREQ(EAbort("").ClassName(), "EAbort");
    EXPECT_STREQ(EResNotFound("").ClassName(), "EResNotFound");
}

}  // namespace
