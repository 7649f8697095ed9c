/*
 * Turns attribute text into HostAttribute trees and back. Parser reads by recursive descent: list
 * reads items between separators, item reads one attribute and calls list again for a
 * parenthesised group, and both move the shared position mPos through the text. Reading and
 * writing share the kKinds table. Syntax errors travel as exceptions and become an error string in
 * HostAttributeSpec::parse. The parts of an item have a fixed order, so item and writeItem must
 * change together for written text to stay readable.
 */
#include "host/HostAttributeSpec.h"

#include "api/HString.h"
#include "host/HostAttribute.h"

#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace hoxa {

namespace {

struct KindInfo
{
    const char* word;
    HostAttribute::Kind kind;
    int numericType;
    int unitType;
    int dataType;
    int components; // 0 for single values
};

// Words are unique but numbers are not: int and long share 7, while double3, distance3 and angle3
// share 15. kindWord therefore filters rows when it goes from number to word, and a new row that
// reuses a number needs the same care.
const KindInfo kKinds[] = {
    {"bool", HostAttribute::Kind::Numeric, 1, 0, 0, 0},
    {"byte", HostAttribute::Kind::Numeric, 2, 0, 0, 0},
    {"char", HostAttribute::Kind::Numeric, 3, 0, 0, 0},
    {"short", HostAttribute::Kind::Numeric, 4, 0, 0, 0},
    {"int", HostAttribute::Kind::Numeric, 7, 0, 0, 0},
    {"long", HostAttribute::Kind::Numeric, 7, 0, 0, 0},
    {"float", HostAttribute::Kind::Numeric, 10, 0, 0, 0},
    {"double", HostAttribute::Kind::Numeric, 13, 0, 0, 0},
    {"float2", HostAttribute::Kind::Numeric, 11, 0, 0, 2},
    {"double2", HostAttribute::Kind::Numeric, 14, 0, 0, 2},
    {"float3", HostAttribute::Kind::Numeric, 12, 0, 0, 3},
    {"double3", HostAttribute::Kind::Numeric, 15, 0, 0, 3},
    {"double4", HostAttribute::Kind::Numeric, 16, 0, 0, 4},
    {"int3", HostAttribute::Kind::Numeric, 9, 0, 0, 3},
    {"distance", HostAttribute::Kind::Unit, 0, 2, 0, 0},
    {"angle", HostAttribute::Kind::Unit, 0, 1, 0, 0},
    {"time", HostAttribute::Kind::Unit, 0, 3, 0, 0},
    {"distance3", HostAttribute::Kind::Numeric, 15, 2, 0, 3},
    {"angle3", HostAttribute::Kind::Numeric, 15, 1, 0, 3},
    {"enum", HostAttribute::Kind::Enum, 0, 0, 0, 0},
    {"string", HostAttribute::Kind::Typed, 0, 0, 4, 0},
    {"stringArray", HostAttribute::Kind::Typed, 0, 0, 6, 0},
    {"doubleArray", HostAttribute::Kind::Typed, 0, 0, 7, 0},
    {"intArray", HostAttribute::Kind::Typed, 0, 0, 8, 0},
    {"pointArray", HostAttribute::Kind::Typed, 0, 0, 9, 0},
    {"vectorArray", HostAttribute::Kind::Typed, 0, 0, 10, 0},
    {"componentList", HostAttribute::Kind::Typed, 0, 0, 11, 0},
    {"mesh", HostAttribute::Kind::Typed, 0, 0, 12, 0},
    {"nurbsCurve", HostAttribute::Kind::Typed, 0, 0, 14, 0},
    {"nurbsSurface", HostAttribute::Kind::Typed, 0, 0, 15, 0},
    {"matrix", HostAttribute::Kind::Matrix, 0, 0, 5, 0},
    {"message", HostAttribute::Kind::Message, 0, 0, 0, 0},
    {"compound", HostAttribute::Kind::Compound, 0, 0, 0, 0},
    {"generic", HostAttribute::Kind::Generic, 0, 0, 0, 0},
};

// Holds a reference to the text, so the string must outlive the parser. A parser serves one parse:
// after a throw, mPos and mDepth stay where they were.
class Parser
{
public:
    explicit Parser(const std::string& s) : mText(s) {}

    // Stops at the end character, at the end of the text or after an item with no separator behind
    // it. The end character is left unread for the caller. A separator may follow the last item,
    // and empty text gives an empty list without an error.
    std::vector<std::shared_ptr<HostAttribute>> list(char separator, char end)
    {
        std::vector<std::shared_ptr<HostAttribute>> result;
        while (true) {
            skipSpace();
            if (atEnd() || peek() == end) {
                break;
            }
            result.push_back(item());
            skipSpace();
            if (!atEnd() && peek() == separator) {
                ++mPos;
                continue;
            }
            break;
        }
        return result;
    }

    bool atEnd() const { return mPos >= mText.size(); }
    char peek() const { return mText[mPos]; }
    size_t pos() const { return mPos; }

private:
    // The number in the message is the zero-based byte offset reached in the text.
    [[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what + " at " + std::to_string(mPos)); }

    void skipSpace()
    {
        while (!atEnd() && std::isspace(static_cast<unsigned char>(peek()))) {
            ++mPos;
        }
    }

    std::string word()
    {
        skipSpace();
        size_t start = mPos;
        while (!atEnd() && (std::isalnum(static_cast<unsigned char>(peek())) || peek() == '_')) {
            ++mPos;
        }
        if (start == mPos) {
            fail("name expected");
        }
        return mText.substr(start, mPos - start);
    }

    void expect(char c)
    {
        skipSpace();
        if (atEnd() || peek() != c) {
            fail(std::string("'") + c + "' expected");
        }
        ++mPos;
    }

    // Optional counterpart of expect: on a mismatch it consumes only white space, so item can try
    // the next part.
    bool accept(char c)
    {
        skipSpace();
        if (!atEnd() && peek() == c) {
            ++mPos;
            return true;
        }
        return false;
    }

    int integer()
    {
        double v = number();
        if (v < -32768 || v > 32767) {
            fail("value out of range");
        }
        return static_cast<int>(v);
    }

    // strtod decides how far the number reaches and mPos moves by that length. In "0:10" it stops
    // at the colon, which the limits loop in item then expects.
    double number()
    {
        skipSpace();
        const char* begin = mText.c_str() + mPos;
        char* end = nullptr;
        double v = std::strtod(begin, &end);
        if (end == begin) {
            fail("number expected");
        }
        mPos += static_cast<size_t>(end - begin);
        return v;
    }

    // Apart from n, t and r, an escaped character stands for itself, which is how a quote or
    // backslash gets into the text. A missing closing quote fails in the last expect.
    std::string quoted()
    {
        expect('"');
        std::string out;
        while (!atEnd() && peek() != '"') {
            char c = mText[mPos++];
            if (c == '\\' && !atEnd()) {
                char e = mText[mPos++];
                out += e == 'n' ? '\n' : (e == 't' ? '\t' : (e == 'r' ? '\r' : e));
            } else {
                out += c;
            }
        }
        expect('"');
        return out;
    }

    // Reads names, kind, enum fields, [], children, default, limits and flags, in that order. In
    // "a/a:int!k=3" the default comes after the flags, so it stays unread and parse reports
    // unexpected text at 9.
    std::shared_ptr<HostAttribute> item()
    {
        std::string longName = word();
        expect('/');
        std::string shortName = word();
        expect(':');
        std::string kindWord = word();
        const KindInfo* info = nullptr;
        for (const auto& k : kKinds) {
            if (kindWord == k.word) {
                info = &k;
            }
        }
        if (!info) {
            fail("unknown kind " + kindWord);
        }
        auto attr = std::make_shared<HostAttribute>(info->kind, longName, shortName);
        attr->numericType = info->numericType;
        // The unit of distance3 and angle3 belongs to their children, so the parent is a plain
        // numeric attribute of type 15 with unitType 0.
        attr->unitType = info->components ? 0 : info->unitType;
        attr->dataType = info->dataType;
        if (info->kind == HostAttribute::Kind::Enum) {
            expect('{');
            int index = 0;
            while (!accept('}')) {
                std::string field = word();
                if (accept('=')) {
                    index = integer();
                }
                // A field without a value takes the previous one plus one, starting at 0:
                // {a,b=5,c} gives 0, 5 and 6.
                attr->enumFields.emplace_back(field, index++);
                accept(',');
                if (atEnd()) {
                    fail("'}' expected");
                }
            }
        }
        if (accept('[')) {
            expect(']');
            attr->array = true;
        }
        std::vector<std::shared_ptr<HostAttribute>> children;
        if (accept('(')) {
            // item and list call each other for nested groups, so this bounds the call stack; the
            // 33rd open level fails.
            if (++mDepth > kMaxDepth) {
                fail("attributes nested too deeply");
            }
            children = list(',', ')');
            expect(')');
            --mDepth;
        }
        std::string defaultText;
        // Tells an empty quoted text from no default at all, which defaultText alone cannot.
        bool quotedDefault = false;
        if (accept('=')) {
            skipSpace();
            if (!atEnd() && peek() == '"') {
                defaultText = quoted();
                quotedDefault = true;
            } else {
                size_t start = mPos;
                // An unquoted default ends at the characters that may follow it, so a text
                // containing one of them has to be quoted.
                while (!atEnd() && peek() != ';' && peek() != ',' && peek() != ')' && peek() != '!' && peek() != '@') {
                    ++mPos;
                }
                defaultText = mText.substr(start, mPos - start);
            }
        }
        if (accept('@')) {
            // The three colons are required, while each number may be missing: "@0:10::" sets
            // minimum and maximum and leaves both soft limits off.
            bool* has[4] = {&attr->hasMin, &attr->hasMax, &attr->hasSoftMin, &attr->hasSoftMax};
            double* value[4] = {&attr->minValue, &attr->maxValue, &attr->softMinValue, &attr->softMaxValue};
            for (int i = 0; i < 4; ++i) {
                if (i > 0) {
                    expect(':');
                }
                skipSpace();
                if (!atEnd() && peek() != ':' && peek() != ';' && peek() != ',' && peek() != ')' && peek() != '!') {
                    *value[i] = number();
                    *has[i] = true;
                }
            }
        }
        if (accept('!')) {
            while (!atEnd() && std::isalpha(static_cast<unsigned char>(peek()))) {
                switch (peek()) {
                case 'k':
                    attr->keyable = true;
                    break;
                case 'h':
                    attr->hidden = true;
                    break;
                case 'n':
                    attr->storable = false;
                    break;
                case 'x':
                    attr->connectable = false;
                    break;
                case 'r':
                    attr->writable = false;
                    break;
                case 'c':
                    attr->usedAsColor = true;
                    break;
                case 'g':
                    attr->attributeClass = 3;
                    break;
                default:
                    fail("unknown flag");
                }
                ++mPos;
            }
        }
        // Children are generated only now because the c flag, read last, picks the suffixes:
        // "color/c:float3!c" gives colorR/cr, colorG/cg and colorB/cb. Explicit children suppress
        // this.
        if (info->components && children.empty()) {
            static const char* xyz[] = {"X", "Y", "Z", "W"};
            static const char* rgb[] = {"R", "G", "B", "A"};
            for (int i = 0; i < info->components; ++i) {
                std::string suffix = attr->usedAsColor ? rgb[i] : xyz[i];
                std::string lowSuffix(1, static_cast<char>(std::tolower(static_cast<unsigned char>(suffix[0]))));
                HostAttribute::Kind childKind =
                    info->unitType ? HostAttribute::Kind::Unit : HostAttribute::Kind::Numeric;
                auto child = std::make_shared<HostAttribute>(childKind, longName + suffix, shortName + lowSuffix);
                child->unitType = info->unitType;
                int single = info->numericType;
                // Reduces the vector type to its single-value type, so float3 (12) gets children
                // of type 10. Unit children get 0 below instead.
                if (single == 11 || single == 12) {
                    single = 10;
                } else if (single == 14 || single == 15 || single == 16) {
                    single = 13;
                } else if (single == 9) {
                    single = 7;
                }
                child->numericType = childKind == HostAttribute::Kind::Numeric ? single : 0;
                children.push_back(child);
            }
        }
        for (auto& c : children) {
            // Keyable and hidden pass down to the children; the not storable, not connectable and
            // read only flags do not.
            c->keyable = c->keyable || attr->keyable;
            c->hidden = c->hidden || attr->hidden;
            c->usedAsColor = false;
            // Fills the children that have no default of their own: "s/s:double3=1" gives 1 to sX,
            // sY and sZ.
            if (!defaultText.empty() && c->defaultValue.isNone() && info->components) {
                c->defaultValue = HostValue::ofNumber(std::strtod(defaultText.c_str(), nullptr));
            }
            attr->addChild(c);
        }
        // Vector parents keep no default, as their children hold it. Typed kinds store text and
        // the others a number, so an enum's default is given as a field's number.
        if ((!defaultText.empty() || quotedDefault) && !info->components) {
            if (info->kind == HostAttribute::Kind::Typed) {
                attr->defaultValue = HostValue::ofText(defaultText);
            } else {
                attr->defaultValue = HostValue::ofNumber(std::strtod(defaultText.c_str(), nullptr));
            }
        }
        return attr;
    }

    static const int kMaxDepth = 32;
    const std::string& mText;
    size_t mPos = 0;
    int mDepth = 0;
};

std::string numberText(double v)
{
    return HString::formatDouble(v);
}

// Type 7 is written as int and 15 as double3, so a parsed distance3 comes out as double3 with its
// three distance children spelled out, which reads back as the same tree. Numeric types outside
// the table fall back to double, typed ones to string.
std::string kindWord(const HostAttribute& a)
{
    switch (a.kind) {
    case HostAttribute::Kind::Numeric:
        for (const auto& k : kKinds) {
            if (k.kind == HostAttribute::Kind::Numeric && k.numericType == a.numericType && k.unitType == 0 &&
                std::string(k.word) != "long") {
                return k.word;
            }
        }
        return "double";
    case HostAttribute::Kind::Unit:
        return a.unitType == 1 ? "angle" : (a.unitType == 3 ? "time" : "distance");
    case HostAttribute::Kind::Typed:
        for (const auto& k : kKinds) {
            if (k.kind == HostAttribute::Kind::Typed && k.dataType == a.dataType) {
                return k.word;
            }
        }
        return "string";
    case HostAttribute::Kind::Enum:
        return "enum";
    case HostAttribute::Kind::Compound:
        return "compound";
    case HostAttribute::Kind::Message:
        return "message";
    case HostAttribute::Kind::Matrix:
        return "matrix";
    case HostAttribute::Kind::Generic:
        return "generic";
    }
    return "generic";
}

// Writes the parts in the order item reads them. A missing short name is replaced by the long one,
// because item requires both.
std::string writeItem(const HostAttribute& a)
{
    std::string out = a.name + "/" + (a.shortName.empty() ? a.name : a.shortName) + ":" + kindWord(a);
    if (a.kind == HostAttribute::Kind::Enum) {
        out += "{";
        for (size_t i = 0; i < a.enumFields.size(); ++i) {
            out += (i ? "," : "") + a.enumFields[i].first + "=" + std::to_string(a.enumFields[i].second);
        }
        out += "}";
    }
    if (a.array) {
        out += "[]";
    }
    if (!a.children().empty()) {
        out += "(";
        for (size_t i = 0; i < a.children().size(); ++i) {
            out += (i ? "," : "") + writeItem(*a.children()[i]);
        }
        out += ")";
    }
    if (a.children().empty()) {
        if (a.defaultValue.kind() == HostValue::Kind::Number) {
            out += "=" + numberText(a.defaultValue.number());
        } else if (a.defaultValue.kind() == HostValue::Kind::Text) {
            out += "=" + quoteText(a.defaultValue.text());
        }
    }
    // Once one limit is set, all three colons are written so that each number keeps its slot; a
    // maximum alone stands between the first and second colon.
    if (a.hasMin || a.hasMax || a.hasSoftMin || a.hasSoftMax) {
        out += "@" + (a.hasMin ? numberText(a.minValue) : "") + ":" + (a.hasMax ? numberText(a.maxValue) : "") + ":" +
               (a.hasSoftMin ? numberText(a.softMinValue) : "") + ":" +
               (a.hasSoftMax ? numberText(a.softMaxValue) : "");
    }
    std::string flags;
    flags += a.keyable ? "k" : "";
    flags += a.hidden ? "h" : "";
    flags += a.storable ? "" : "n";
    flags += a.connectable ? "" : "x";
    flags += a.writable ? "" : "r";
    flags += a.usedAsColor ? "c" : "";
    flags += a.attributeClass == 3 ? "g" : "";
    if (!flags.empty()) {
        out += "!" + flags;
    }
    return out;
}

} // namespace

std::string HostAttributeSpec::write(const HostAttribute& attribute)
{
    return writeItem(attribute);
}

// An empty result can mean an empty spec or a failed parse, and error tells them apart. It is
// written on failure only, so a caller reusing the string has to clear it first. Attributes read
// before the failure are dropped.
std::vector<std::shared_ptr<HostAttribute>> HostAttributeSpec::parse(const std::string& spec, std::string* error)
{
    Parser parser(spec);
    try {
        auto result = parser.list(';', '\0');
        // list stops quietly when no separator follows an item. In "a/a:int b/b:int" it stops at
        // the second name, and this check reports position 8.
        if (!parser.atEnd()) {
            throw std::runtime_error("unexpected text at " + std::to_string(parser.pos()));
        }
        return result;
    } catch (const std::exception& e) {
        if (error) {
            *error = e.what();
        }
        return {};
    }
}

} // namespace hoxa
