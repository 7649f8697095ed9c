#pragma once

#include <cstdint>

#include "base/core/VString.h"

// A calendar date and time of day. The all-zero date-time is not valid and
// its text form is empty. The text form is "DD/MM/YYYY hh:mm:ss.mmm".
class qmtDateTime
{
public:
    // All fields 0.
    qmtDateTime();
    // Each number is narrowed to its field's width; nothing is checked.
    qmtDateTime(int day, int month, int year, int hour, int minute, int second, int millisecond);

    void setDate(int day, int month, int year);
    void setTime(int hour, int minute, int second, int millisecond);

    // Month 1-12, day 1-31, hour up to 23, minute and second up to 59,
    // millisecond up to 999; the year is not tested.
    bool isValid() const;
    // The text form, or "" when not valid.
    VString toString() const;
    // Reads the text form (fewer digits per number are accepted). Changes
    // nothing and answers false unless all seven numbers are read and the
    // result is valid.
    bool fromString(const char* text);

    bool operator==(const qmtDateTime& other) const;
    bool operator!=(const qmtDateTime& other) const { return !(*this == other); }

    // The all-zero date-time: no clock is read.
    static qmtDateTime currentDateTimeGMT();

    int millisecond() const { return mMillisecond; }
    int year() const { return mYear; }
    int month() const { return mMonth; }
    int day() const { return mDay; }
    int hour() const { return mHour; }
    int minute() const { return mMinute; }
    int second() const { return mSecond; }

private:
    uint16_t mMillisecond;
    int16_t mYear;
    uint8_t mMonth;
    uint8_t mDay;
    uint8_t mHour;
    uint8_t mMinute;
    uint8_t mSecond;
};
