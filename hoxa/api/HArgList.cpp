#include "api/HArgList.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

bool parseDouble(const std::string& text, double& out)
{
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || errno == ERANGE || std::isnan(v)) {
        return false;
    }
    out = v;
    return true;
}

std::string lower(const std::string& s)
{
    std::string r = s;
    for (char& c : r) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return r;
}

} // namespace

HArgList::HArgList(const std::vector<std::string>& args) : mArgs(args) {}

unsigned int HArgList::length(HStatus* status) const
{
    hSetStatus(status, HStatus::kSuccess);
    return static_cast<unsigned int>(mArgs.size());
}

HString HArgList::asString(unsigned int index, HStatus* status) const
{
    if (index >= mArgs.size()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return HString();
    }
    hSetStatus(status, HStatus::kSuccess);
    return HString(mArgs[index]);
}

int HArgList::asInt(unsigned int index, HStatus* status) const
{
    double v = 0;
    if (index >= mArgs.size() || !parseDouble(mArgs[index], v) || v < INT_MIN || v > INT_MAX) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return 0;
    }
    hSetStatus(status, HStatus::kSuccess);
    return static_cast<int>(v);
}

double HArgList::asDouble(unsigned int index, HStatus* status) const
{
    double v = 0;
    if (index >= mArgs.size() || !parseDouble(mArgs[index], v)) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return 0.0;
    }
    hSetStatus(status, HStatus::kSuccess);
    return v;
}

bool HArgList::asBool(unsigned int index, HStatus* status) const
{
    if (index >= mArgs.size()) {
        hSetStatus(status, HStatus::kInvalidParameter);
        return false;
    }
    std::string t = lower(mArgs[index]);
    hSetStatus(status, HStatus::kSuccess);
    if (t == "true" || t == "on" || t == "yes" || t == "1") {
        return true;
    }
    if (t == "false" || t == "off" || t == "no" || t == "0") {
        return false;
    }
    double v = 0;
    if (parseDouble(t, v)) {
        return v != 0.0;
    }
    hSetStatus(status, HStatus::kInvalidParameter);
    return false;
}

unsigned int HArgList::flagIndex(const char* shortFlag, const char* longFlag) const
{
    auto dashed = [](const char* f) {
        std::string s = f ? f : "";
        if (!s.empty() && s[0] != '-') {
            s = "-" + s;
        }
        return s;
    };
    std::string s = dashed(shortFlag), l = dashed(longFlag);
    for (size_t i = 0; i < mArgs.size(); ++i) {
        if ((!s.empty() && mArgs[i] == s) || (!l.empty() && mArgs[i] == l)) {
            return static_cast<unsigned int>(i);
        }
    }
    return kInvalidArgIndex;
}

HStatus HArgList::addArg(const HString& arg)
{
    mArgs.push_back(arg.str());
    return HStatus::kSuccess;
}

HStatus HArgList::addArg(int arg)
{
    mArgs.push_back(std::to_string(arg));
    return HStatus::kSuccess;
}

HStatus HArgList::addArg(double arg)
{
    mArgs.push_back(HString::formatDouble(arg));
    return HStatus::kSuccess;
}

HStatus HArgList::addArg(bool arg)
{
    mArgs.push_back(arg ? "true" : "false");
    return HStatus::kSuccess;
}
