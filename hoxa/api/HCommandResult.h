#pragma once

#include "api/HDoubleArray.h"
#include "api/HIntArray.h"
#include "api/HStatus.h"
#include "api/HString.h"
#include "api/HStringArray.h"

// The result of a command or script: nothing, or one value of a type.
// Reading converts where it makes sense: a number reads as text, an int
// as a double and the other way round (truncated), a single value as an
// array of one, and a text that holds exactly one number as that number.
// A read that cannot convert fails and leaves the caller's value alone.
class HCommandResult
{
public:
    enum Type
    {
        kInvalid = 0,
        kInt = 1,
        kIntArray = 2,
        kDouble = 3,
        kDoubleArray = 4,
        kString = 5,
        kStringArray = 6
    };

    HCommandResult(HStatus* status = nullptr);

    Type resultType(HStatus* status = nullptr) const;
    HStatus getResult(int& value) const;
    HStatus getResult(HIntArray& value) const;
    HStatus getResult(double& value) const;
    HStatus getResult(HDoubleArray& value) const;
    HStatus getResult(HString& value) const;
    HStatus getResult(HStringArray& value) const;
    // The result as script text ("1 2 3" for arrays).
    HString asText() const;

    // Host side: set or extend the result.
    void clear();
    void set(int value);
    void set(double value);
    void set(const HString& value);
    void set(const HIntArray& value);
    void set(const HDoubleArray& value);
    void set(const HStringArray& value);
    // Appends to an array result, turning a single value into an array.
    void append(int value);
    void append(double value);
    void append(const HString& value);

private:
    Type mType = kInvalid;
    std::vector<double> mNumbers;
    std::vector<std::string> mTexts;
};
