/*
 * Stores a calendar date and time in narrow integer fields and converts it to and from
 * fixed-format text. Both text directions rely on isValid: toString gives empty text for an
 * invalid value, and fromString builds a temporary and takes it over only when it passes.
 */
#include "object/datatypes/qmtDateTime.h"

#include <cstdio>

qmtDateTime::qmtDateTime() : mMillisecond(0), mYear(0), mMonth(0), mDay(0), mHour(0), mMinute(0), mSecond(0) {}

qmtDateTime::qmtDateTime(int day, int month, int year, int hour, int minute, int second, int millisecond)
{
    setDate(day, month, year);
    setTime(hour, minute, second, millisecond);
}

void qmtDateTime::setDate(int day, int month, int year)
{
    // The cast keeps the low eight bits, so a day of 300 is stored as 44 and isValid judges the
    // 44.
    mDay = static_cast<uint8_t>(day);
    mMonth = static_cast<uint8_t>(month);
    mYear = static_cast<int16_t>(year);
}

void qmtDateTime::setTime(int hour, int minute, int second, int millisecond)
{
    mHour = static_cast<uint8_t>(hour);
    mMinute = static_cast<uint8_t>(minute);
    mSecond = static_cast<uint8_t>(second);
    mMillisecond = static_cast<uint16_t>(millisecond);
}

bool qmtDateTime::isValid() const
{
    // The fields without a lower bound are unsigned. The day is not matched to the month, so 31
    // February passes.
    return mMonth >= 1 && mMonth <= 12 && mDay >= 1 && mDay <= 31 && mHour <= 23 && mMinute <= 59 && mSecond <= 59 &&
           mMillisecond <= 999;
}

VString qmtDateTime::toString() const
{
    if (!isValid())
        return VString();
    char text[64];
    snprintf(text, sizeof(text), "%02d/%02d/%04d %02d:%02d:%02d.%03d", mDay, mMonth, mYear, mHour, mMinute, mSecond,
             mMillisecond);
    return VString(text);
}

bool qmtDateTime::fromString(const char* text)
{
    if (!text)
        return false;
    int day, month, year, hour, minute, second, millisecond;
    // The widths limit how many characters each number takes. The last number is a plain count:
    // ".5" reads as 5 milliseconds, not 500. A negative day such as -5 narrows to 251 and is
    // rejected by isValid.
    if (sscanf(text, "%2d/%2d/%4d %2d:%2d:%2d.%3d", &day, &month, &year, &hour, &minute, &second, &millisecond) != 7)
        return false;
    const qmtDateTime read(day, month, year, hour, minute, second, millisecond);
    if (!read.isValid())
        return false;
    *this = read;
    return true;
}

bool qmtDateTime::operator==(const qmtDateTime& other) const
{
    return mMillisecond == other.mMillisecond && mYear == other.mYear && mMonth == other.mMonth && mDay == other.mDay &&
           mHour == other.mHour && mMinute == other.mMinute && mSecond == other.mSecond;
}

qmtDateTime qmtDateTime::currentDateTimeGMT()
{
    return qmtDateTime();
}
