#include "base/core/VNumberText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

namespace {
bool NumberTextHexPart(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == 'x' || c == 'X' ||
           c == 'p' || c == 'P' || c == '.' || c == '+' || c == '-';
}

// strtod on a NUL-terminated copy of [at, end): for the few forms that
// from_chars does not read as strtod does (hexadecimal) or does not give a
// value for (out of range).
double NumberTextStrtod(const char* at, const char* end, const char*& next)
{
    const std::string copy(at, end);
    char* stop = nullptr;
    const double value = std::strtod(copy.c_str(), &stop);
    next = at + (stop - copy.c_str());
    return value;
}
} // namespace

VNumberText::EKind VNumberText::Read(const char* at, const char* end, double& value, const char*& next)
{
    value = 0.0;
    next = at;
    const char* p = at;
    // strtod takes one sign, '+' included; from_chars takes only '-'.
    if (p < end && *p == '+') {
        ++p;
        if (p < end && *p == '-')
            return eNotANumber;
    }
    const char* digits = p < end && *p == '-' ? p + 1 : p;
    if (end - digits >= 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
        const char* last = digits;
        while (last < end && NumberTextHexPart(*last))
            ++last;
        const char* stop = nullptr;
        const double read = NumberTextStrtod(at, last, stop);
        if (stop == at)
            return eNotANumber;
        next = stop;
        value = read;
        return std::isinf(read) ? eOutOfRange : eFinite;
    }
    double read = 0.0;
    const std::from_chars_result result = std::from_chars(p, end, read);
    if (result.ec == std::errc::invalid_argument)
        return eNotANumber;
    next = result.ptr;
    if (result.ec == std::errc::result_out_of_range) {
        // Too large, or too small for even a denormal: strtod tells which,
        // and gives the zero of the sign for the second.
        const char* stop = nullptr;
        value = NumberTextStrtod(at, result.ptr, stop);
        return std::isinf(value) ? eOutOfRange : eFinite;
    }
    value = read;
    if (std::isnan(read))
        return eNan;
    return std::isinf(read) ? eInfinity : eFinite;
}

VNumberText::EKind VNumberText::ReadWhole(std::string_view text, double& value)
{
    const char* end = text.data() + text.size();
    const char* next = nullptr;
    const EKind kind = Read(text.data(), end, value, next);
    if (kind == eNotANumber || next != end) {
        value = 0.0;
        return eNotANumber;
    }
    return kind;
}

std::string VNumberText::Quote(std::string_view text)
{
    const size_t kShown = 40;
    std::string quoted = "\"";
    for (size_t i = 0; i < text.size() && i < kShown; ++i)
        quoted += static_cast<unsigned char>(text[i]) < 32 || text[i] == 127 ? '?' : text[i];
    if (text.size() > kShown)
        quoted += "...";
    return quoted + "\"";
}

std::string VNumberText::Describe(EKind kind, std::string_view text)
{
    switch (kind) {
    case eOutOfRange:
        return "the number " + Quote(text) + " is too large for a double";
    case eNotANumber:
        return Quote(text) + " is not a number";
    case eInfinity:
    case eNan:
        return Quote(text) + " is not a finite number";
    case eFinite:
        break;
    }
    return std::string();
}

std::string VNumberText::NonFiniteNote(const std::string& first, long count)
{
    if (count <= 0)
        return std::string();
    return first + "; it is kept as written" +
           (count == 1 ? std::string() : ", as are the " + std::to_string(count - 1) + " later ones");
}
