#include "host/HostValue.h"

#include "api/HString.h"

#include <cstdlib>

namespace hoxa {

HostValue HostValue::ofNumber(double v)
{
    HostValue r;
    r.setNumber(v);
    return r;
}

void HostValue::setNumber(double v)
{
    kind = Kind::Number;
    number = v;
    text.clear();
    texts.clear();
    numbers.clear();
    dataType = 0;
    transformation = false;
}

HostValue HostValue::ofText(const std::string& v)
{
    HostValue r;
    r.kind = Kind::Text;
    r.text = v;
    r.dataType = 4;
    return r;
}

HostValue HostValue::ofTexts(const std::vector<std::string>& v)
{
    HostValue r;
    r.kind = Kind::TextArray;
    r.texts = v;
    r.dataType = 6;
    return r;
}

HostValue HostValue::ofNumbers(const std::vector<double>& v, int dataType)
{
    HostValue r;
    r.kind = Kind::Numbers;
    r.numbers = v;
    r.dataType = dataType;
    return r;
}

HostValue HostValue::ofMatrix(const double m[4][4])
{
    HostValue r;
    r.kind = Kind::Matrix;
    r.dataType = 5;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.numbers.push_back(m[i][j]);
        }
    }
    return r;
}

HostValue HostValue::identityMatrix()
{
    const double id[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    return ofMatrix(id);
}

bool HostValue::operator==(const HostValue& other) const
{
    if (kind != other.kind) {
        return false;
    }
    switch (kind) {
    case Kind::None:
        return true;
    case Kind::Number:
        return number == other.number;
    case Kind::Text:
        return text == other.text;
    case Kind::TextArray:
        return texts == other.texts;
    case Kind::Numbers:
    case Kind::Matrix:
        return numbers == other.numbers && dataType == other.dataType && transformation == other.transformation;
    }
    return false;
}

std::string quoteText(const std::string& text)
{
    std::string r = "\"";
    for (char c : text) {
        switch (c) {
        case '"':
            r += "\\\"";
            break;
        case '\\':
            r += "\\\\";
            break;
        case '\n':
            r += "\\n";
            break;
        case '\t':
            r += "\\t";
            break;
        case '\r':
            r += "\\r";
            break;
        default:
            r += c;
        }
    }
    r += '"';
    return r;
}

std::string HostValue::toText() const
{
    switch (kind) {
    case Kind::None:
        return "none";
    case Kind::Number:
        return HString::formatDouble(number);
    case Kind::Text:
        return quoteText(text);
    case Kind::TextArray:
    {
        std::string r = "s[";
        for (size_t i = 0; i < texts.size(); ++i) {
            r += (i ? " " : "") + quoteText(texts[i]);
        }
        return r + "]";
    }
    case Kind::Numbers:
    case Kind::Matrix:
    {
        std::string r = (kind == Kind::Matrix ? (transformation ? "t" : "m") : "n") + std::to_string(dataType) + "[";
        for (size_t i = 0; i < numbers.size(); ++i) {
            r += (i ? " " : "") + HString::formatDouble(numbers[i]);
        }
        return r + "]";
    }
    }
    return "none";
}

namespace {

bool readQuoted(const std::string& s, size_t& pos, std::string& out)
{
    if (pos >= s.size() || s[pos] != '"') {
        return false;
    }
    ++pos;
    out.clear();
    while (pos < s.size()) {
        char c = s[pos++];
        if (c == '"') {
            return true;
        }
        if (c == '\\') {
            if (pos >= s.size()) {
                return false;
            }
            char e = s[pos++];
            switch (e) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                out += e;
            }
        } else {
            out += c;
        }
    }
    return false;
}

bool valueReadNumber(const std::string& s, size_t& pos, double& out)
{
    const char* begin = s.c_str() + pos;
    char* end = nullptr;
    out = std::strtod(begin, &end);
    if (end == begin) {
        return false;
    }
    pos += static_cast<size_t>(end - begin);
    return true;
}

} // namespace

bool HostValue::fromText(const std::string& s, HostValue& out)
{
    out = HostValue();
    if (s == "none") {
        return true;
    }
    size_t pos = 0;
    if (!s.empty() && s[0] == '"') {
        std::string t;
        if (!readQuoted(s, pos, t) || pos != s.size()) {
            return false;
        }
        out = ofText(t);
        return true;
    }
    if (s.size() >= 3 && s[0] == 's' && s[1] == '[') {
        pos = 2;
        std::vector<std::string> list;
        while (pos < s.size() && s[pos] != ']') {
            if (s[pos] == ' ') {
                ++pos;
                continue;
            }
            std::string t;
            if (!readQuoted(s, pos, t)) {
                return false;
            }
            list.push_back(t);
        }
        if (pos + 1 != s.size()) {
            return false;
        }
        out = ofTexts(list);
        return true;
    }
    if (!s.empty() && (s[0] == 'n' || s[0] == 'm' || s[0] == 't') && s != "nan") {
        bool matrix = s[0] != 'n';
        bool transformation = s[0] == 't';
        pos = 1;
        size_t bracket = s.find('[', pos);
        if (bracket == std::string::npos || bracket == pos || bracket - pos > 3) {
            return false;
        }
        int dataType = std::atoi(s.substr(pos, bracket - pos).c_str());
        pos = bracket + 1;
        std::vector<double> values;
        while (pos < s.size() && s[pos] != ']') {
            if (s[pos] == ' ') {
                ++pos;
                continue;
            }
            double v = 0;
            if (!valueReadNumber(s, pos, v)) {
                return false;
            }
            values.push_back(v);
        }
        if (pos + 1 != s.size()) {
            return false;
        }
        out = ofNumbers(values, dataType);
        if (matrix) {
            if (values.size() != 16) {
                return false;
            }
            out.kind = Kind::Matrix;
            out.transformation = transformation;
        }
        return true;
    }
    double v = 0;
    if (!valueReadNumber(s, pos, v) || pos != s.size()) {
        return false;
    }
    out = ofNumber(v);
    return true;
}

} // namespace hoxa
