#pragma once

#include "api/HStatus.h"
#include "api/HString.h"

#include <vector>

// The arguments of a command, as the script gave them (texts).
//
// Conversions:
// - asString: the text as given.
// - asInt: a whole decimal number ("12", "-3", "+4"); a number with a
//   fraction ("2.7") gives its integer part; anything else fails with 0.
// - asDouble: a decimal or exponent number; anything else fails with 0.
// - asBool: "true", "on", "yes" and "1" give true; "false", "off", "no"
//   and "0" give false (case ignored); any other number gives whether it
//   is non-zero; anything else fails with false.
// An index outside the list fails (kInvalidParameter) and gives the
// default value; nothing is thrown. Forms without a status pointer give
// the same values and drop the status.
class HArgList
{
public:
    static constexpr unsigned int kInvalidArgIndex = 0xffffffffu;

    HArgList() = default;
    explicit HArgList(const std::vector<std::string>& args);

    unsigned int length(HStatus* status = nullptr) const;
    HString asString(unsigned int index, HStatus* status = nullptr) const;
    int asInt(unsigned int index, HStatus* status = nullptr) const;
    double asDouble(unsigned int index, HStatus* status = nullptr) const;
    bool asBool(unsigned int index, HStatus* status = nullptr) const;
    // Index of an argument equal to "-short" or "-long" (given with or
    // without the dash); kInvalidArgIndex when none.
    unsigned int flagIndex(const char* shortFlag, const char* longFlag = nullptr) const;

    HStatus addArg(const HString& arg);
    HStatus addArg(int arg);
    HStatus addArg(double arg);
    HStatus addArg(bool arg);

    const std::vector<std::string>& texts() const { return mArgs; }

private:
    std::vector<std::string> mArgs;
};
