/*
 * Splits a millisecond count into whole days and the rest, turns that stamp into a date-time whose
 * fraction is the time of day, and writes the fraction as a clock text.
 */
#include "sysutils.h"

#include <cmath>
#include <cstdio>

namespace forms {

TTimeStamp MSecsToTimeStamp(int64_t MSecs)
{
    TTimeStamp ts;
    // For -1000 ms the division gives 0 days, so Date is 0 and Time keeps the sign as -1000.
    const int64_t days = MSecs / MSecsPerDay;  // truncates toward zero
    ts.Date = static_cast<int32_t>(days);
    ts.Time = static_cast<int32_t>(MSecs - days * MSecsPerDay);
    return ts;
}

TDateTime TimeStampToDateTime(const TTimeStamp& TimeStamp)
{
    const double days = static_cast<double>(TimeStamp.Date) - DateDelta;
    const double fraction = std::fabs(static_cast<double>(TimeStamp.Time) / MSecsPerDay);
    // The fraction moves away from zero. Day 0 gives -693594, and 1500000 ms then gives about
    // -693594.0174.
    return days < 0 ? days - fraction : days + fraction;
}

std::string TimeToStr(TDateTime DateTime)
{
    // Round to the nearest millisecond first: the fraction is not exact in binary.
    double ms = DateTime * MSecsPerDay;
    ms += ms < 0 ? -0.5 : 0.5;
    // The modulo drops the whole days and llabs drops the sign, so -86399000 ms writes 23:59:59.
    const int64_t timeOfDay = std::llabs(static_cast<int64_t>(ms)) % MSecsPerDay;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(timeOfDay / 3600000),
                  static_cast<int>(timeOfDay % 3600000 / 60000),
                  static_cast<int>(timeOfDay % 60000 / 1000));
    return text;
}

std::string IntToStr(int64_t Value)
{
    return std::to_string(Value);
}

}  // namespace forms
