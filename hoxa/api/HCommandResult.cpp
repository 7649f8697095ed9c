#include "api/HCommandResult.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

bool textToNumber(const std::string& text, double& out)
{
    if (text.empty()) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || errno == ERANGE) {
        return false;
    }
    out = v;
    return true;
}

int toInt(double v)
{
    if (!(v >= INT_MIN && v <= INT_MAX)) {
        return 0;
    }
    return static_cast<int>(v);
}

} // namespace

HCommandResult::HCommandResult(HStatus* status)
{
    hSetStatus(status, HStatus::kSuccess);
}

HCommandResult::Type HCommandResult::resultType(HStatus* status) const
{
    hSetStatus(status, HStatus::kSuccess);
    return mType;
}

HStatus HCommandResult::getResult(int& value) const
{
    double d = 0;
    HStatus s = getResult(d);
    if (s) {
        value = toInt(d);
    }
    return s;
}

HStatus HCommandResult::getResult(double& value) const
{
    switch (mType) {
    case kInt:
    case kDouble:
    case kIntArray:
    case kDoubleArray:
        if (mNumbers.size() != 1 && (mType == kIntArray || mType == kDoubleArray)) {
            return HStatus::kInvalidParameter;
        }
        value = mNumbers.empty() ? 0.0 : mNumbers[0];
        return HStatus::kSuccess;
    case kString:
    case kStringArray:
    {
        double d = 0;
        if (mTexts.size() != 1 || !textToNumber(mTexts[0], d)) {
            return HStatus::kInvalidParameter;
        }
        value = d;
        return HStatus::kSuccess;
    }
    case kInvalid:
        break;
    }
    return HStatus::kInvalidParameter;
}

HStatus HCommandResult::getResult(HIntArray& value) const
{
    HDoubleArray d;
    HStatus s = getResult(d);
    if (s) {
        value.clear();
        for (double v : d.items()) {
            value.append(toInt(v));
        }
    }
    return s;
}

HStatus HCommandResult::getResult(HDoubleArray& value) const
{
    if (mType == kInvalid) {
        return HStatus::kInvalidParameter;
    }
    HDoubleArray out;
    if (mType == kString || mType == kStringArray) {
        for (const auto& t : mTexts) {
            double d = 0;
            if (!textToNumber(t, d)) {
                return HStatus::kInvalidParameter;
            }
            out.append(d);
        }
    } else {
        for (double v : mNumbers) {
            out.append(v);
        }
    }
    value = out;
    return HStatus::kSuccess;
}

HStatus HCommandResult::getResult(HString& value) const
{
    switch (mType) {
    case kString:
        value = HString(mTexts.empty() ? std::string() : mTexts[0]);
        return HStatus::kSuccess;
    case kInt:
        value = HString(std::to_string(toInt(mNumbers.empty() ? 0 : mNumbers[0])));
        return HStatus::kSuccess;
    case kDouble:
        value = HString(HString::formatDouble(mNumbers.empty() ? 0 : mNumbers[0]));
        return HStatus::kSuccess;
    case kStringArray:
        if (mTexts.size() == 1) {
            value = HString(mTexts[0]);
            return HStatus::kSuccess;
        }
        return HStatus::kInvalidParameter;
    default:
        return HStatus::kInvalidParameter;
    }
}

HStatus HCommandResult::getResult(HStringArray& value) const
{
    if (mType == kInvalid) {
        return HStatus::kInvalidParameter;
    }
    HStringArray out;
    if (mType == kString || mType == kStringArray) {
        for (const auto& t : mTexts) {
            out.append(HString(t));
        }
    } else {
        bool ints = mType == kInt || mType == kIntArray;
        for (double v : mNumbers) {
            out.append(HString(ints ? std::to_string(toInt(v)) : HString::formatDouble(v)));
        }
    }
    value = out;
    return HStatus::kSuccess;
}

HString HCommandResult::asText() const
{
    std::string text;
    if (mType == kString || mType == kStringArray) {
        for (size_t i = 0; i < mTexts.size(); ++i) {
            text += (i ? " " : "") + mTexts[i];
        }
    } else {
        bool ints = mType == kInt || mType == kIntArray;
        for (size_t i = 0; i < mNumbers.size(); ++i) {
            text += (i ? " " : "") + (ints ? std::to_string(toInt(mNumbers[i])) : HString::formatDouble(mNumbers[i]));
        }
    }
    return HString(text);
}

void HCommandResult::clear()
{
    mType = kInvalid;
    mNumbers.clear();
    mTexts.clear();
}

void HCommandResult::set(int value)
{
    clear();
    mType = kInt;
    mNumbers.push_back(value);
}

void HCommandResult::set(double value)
{
    clear();
    mType = kDouble;
    mNumbers.push_back(value);
}

void HCommandResult::set(const HString& value)
{
    clear();
    mType = kString;
    mTexts.push_back(value.str());
}

void HCommandResult::set(const HIntArray& value)
{
    clear();
    mType = kIntArray;
    for (int v : value.items()) {
        mNumbers.push_back(v);
    }
}

void HCommandResult::set(const HDoubleArray& value)
{
    clear();
    mType = kDoubleArray;
    mNumbers = value.items();
}

void HCommandResult::set(const HStringArray& value)
{
    clear();
    mType = kStringArray;
    for (const auto& s : value.items()) {
        mTexts.push_back(s.str());
    }
}

void HCommandResult::append(int value)
{
    if (mType == kInvalid) {
        mType = kIntArray;
    } else if (mType == kInt) {
        mType = kIntArray;
    } else if (mType == kDouble) {
        mType = kDoubleArray;
    } else if (mType != kIntArray && mType != kDoubleArray) {
        clear();
        mType = kIntArray;
    }
    mNumbers.push_back(value);
}

void HCommandResult::append(double value)
{
    if (mType == kInvalid || mType == kInt || mType == kDouble || mType == kIntArray) {
        mType = kDoubleArray;
    } else if (mType != kDoubleArray) {
        clear();
        mType = kDoubleArray;
    }
    mNumbers.push_back(value);
}

void HCommandResult::append(const HString& value)
{
    if (mType == kInvalid || mType == kString) {
        mType = kStringArray;
    } else if (mType != kStringArray) {
        clear();
        mType = kStringArray;
    }
    mTexts.push_back(value.str());
}
