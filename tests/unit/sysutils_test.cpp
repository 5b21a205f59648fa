/*
 * Tests the countdown's clock texts from milliseconds, the split into day and time, independence
 * from the user's locale, and integer texts. TimeText chains the three conversions in the same
 * order SetRemaining and TimeToStr use them.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <ostream>
#include <string>

#include "forms/sysutils.h"

using namespace forms;

namespace {

std::string TimeText(int64_t ms)
{
    return TimeToStr(TimeStampToDateTime(MSecsToTimeStamp(ms)));
}

struct TimeCase {
    int64_t ms;
    const char* text;
};

// Names each case by its milliseconds, not by its bytes.
void PrintTo(const TimeCase& c, std::ostream* os)
{
    *os << c.ms << " ms";
}

class TimeTextTest : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeTextTest, IsHoursMinutesSecondsWithColons)
{
    EXPECT_EQ(TimeText(GetParam().ms), GetParam().text);
}

// 1999 ms shows 00:00:01 because seconds are truncated after rounding to the millisecond. Negative
// counts show their absolute time, and -86400000 is a whole day, shown as 00:00:00.
INSTANTIATE_TEST_SUITE_P(Values, TimeTextTest,
                         ::testing::Values(TimeCase{0, "00:00:00"}, TimeCase{1000, "00:00:01"},
                                           TimeCase{60000, "00:01:00"}, TimeCase{3600000, "01:00:00"},
                                           TimeCase{86399000, "23:59:59"}, TimeCase{1500000, "00:25:00"},
                                           TimeCase{300000, "00:05:00"}, TimeCase{600000, "00:10:00"},
                                           TimeCase{1999, "00:00:01"}, TimeCase{-1000, "00:00:01"},
                                           TimeCase{-2000, "00:00:02"}, TimeCase{-86399000, "23:59:59"},
                                           TimeCase{-86400000, "00:00:00"}));

TEST(TimeConversion, KeepsTheDayAtZeroAndTheSignInTheTime)
{
    const TTimeStamp minus = MSecsToTimeStamp(-1000);
    EXPECT_EQ(minus.Time, -1000);
    EXPECT_EQ(minus.Date, 0);
    const TTimeStamp work = MSecsToTimeStamp(1500000);
    EXPECT_EQ(work.Time, 1500000);
    EXPECT_EQ(work.Date, 0);
    // Day 0 minus DateDelta is -693594, and 1500000 / 86400000 is about 0.0173611. It is
    // subtracted because the day part is negative.
    EXPECT_NEAR(TimeStampToDateTime(work), -693594.0173611111, 1e-9);
    // A negative time gives the same date-time as its positive value.
    EXPECT_DOUBLE_EQ(TimeStampToDateTime(MSecsToTimeStamp(-1000)), TimeStampToDateTime(MSecsToTimeStamp(1000)));
    // One day and five seconds splits into Date 1 and Time 5000.
    const TTimeStamp day = MSecsToTimeStamp(86400000 + 5000);
    EXPECT_EQ(day.Date, 1);
    EXPECT_EQ(day.Time, 5000);
}

// The user's own time format for 13:05:07, as the C library writes it.
std::string LocalTimeText()
{
    std::tm time{};
    time.tm_hour = 13;
    time.tm_min = 5;
    time.tm_sec = 7;
    char text[64];
    // strftime returns the length written, or 0 when it does not fit, so the string holds just
    // that text.
    return std::string(text, std::strftime(text, sizeof text, "%X", &time));
}

TEST(TimeConversion, IgnoresTheUsersLocale)
{
    // The destructor resets the variables and the C locale even when an ASSERT leaves the test
    // early.
    struct Restore {
        ~Restore()
        {
            unsetenv("LC_ALL");
            unsetenv("LC_TIME");
            std::setlocale(LC_ALL, "C");
        }
    } restore;
    // A 12-hour clock; dots between the fields. scripts/deps generates both.
    for (const char* locale : {"en_US.UTF-8", "fi_FI.UTF-8"}) {
        setenv("LC_ALL", locale, 1);
        setenv("LC_TIME", locale, 1);
        ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr) << locale << " is not installed: run scripts/deps";
        // A locale that already writes 13:05:07 could not show a difference, so the test stops
        // there.
        ASSERT_NE(LocalTimeText(), "13:05:07") << locale << " writes time as the program does: no test";
        EXPECT_EQ(TimeText(13 * 3600000 + 5 * 60000 + 7000), "13:05:07") << locale;
    }
}

TEST(IntToStr, WritesPlainDecimals)
{
    EXPECT_EQ(IntToStr(0), "0");
    // 65535 is the largest count a uint16_t counter can pass in.
    EXPECT_EQ(IntToStr(65535), "65535");
}

}  // namespace
