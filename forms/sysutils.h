#pragma once
// Time conversions and number texts as the countdown uses them.
#include <cstdint>
#include <string>

namespace forms {

struct TTimeStamp {
    int32_t Time = 0;  // milliseconds of the day
    int32_t Date = 0;  // day number; 0001-01-01 is day 1
};

// Days since 1899-12-30; the time of day is the fraction's absolute value.
using TDateTime = double;

constexpr int64_t MSecsPerDay = 86400000;
constexpr int32_t DateDelta = 693594;  // days from 0001-01-01 to 1899-12-30, plus one

TTimeStamp MSecsToTimeStamp(int64_t MSecs);
TDateTime TimeStampToDateTime(const TTimeStamp& TimeStamp);
// Always "hh:nn:ss", 24-hour with colons, whatever the user's locale says.
std::string TimeToStr(TDateTime DateTime);
std::string IntToStr(int64_t Value);

}  // namespace forms
