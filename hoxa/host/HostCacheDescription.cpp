/*
 * Writes a cache description as XML text and reads it back. For reading, XmlReader turns the text
 * into a tree of Elements by recursive descent, and HostCacheDescription::parse then picks the
 * known elements and attributes out of that tree. The reader handles a subset of XML: document
 * types are refused, and only the five predefined entities and numeric references are replaced.
 * The parsed values gather in a separate object that replaces the current one at the very end, so
 * a failed parse leaves the description as it was.
 */
#include "host/HostCacheDescription.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <memory>

namespace hoxa {

namespace {

// text() writes this root name; parse accepts the one below as well.
const char kRootName[] = "Corvanta_Cache_File";
const char kOlderRootName[] = "Orvel_Cache_File";
// Elements nested deeper than this end the read.
constexpr int kMaxDepth = 64;

// ---- Writing -------------------------------------------------------------------------------------

std::string escaped(const std::string& text, bool attribute)
{
    // Line breaks and tabs in attributes become character references because XML readers normalize
    // the raw characters to spaces. A carriage return is replaced in element text too, where it
    // would otherwise be read as a newline.
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += attribute ? "&quot;" : "\"";
            break;
        case '\n':
            out += attribute ? "&#10;" : "\n";
            break;
        case '\r':
            out += "&#13;";
            break;
        case '\t':
            out += attribute ? "&#9;" : "\t";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string attr(const char* name, const std::string& value)
{
    // The leading space lets calls be chained straight after an element name. `name` goes out
    // unescaped, so it has to be a valid XML name already.
    return std::string(" ") + name + "=\"" + escaped(value, true) + "\"";
}

// ---- Reading -------------------------------------------------------------------------------------

struct Element
{
    std::string name;
    std::map<std::string, std::string> attributes;
    // Joins the element's own character data and CDATA sections, including blanks between child
    // elements; the text of a child stays in the child.
    std::string text;
    std::vector<std::unique_ptr<Element>> children;
};

// Bytes from 0x80 up are accepted undecoded, which lets UTF-8 names through. The cast matters
// where plain char is signed, as such bytes are negative there.
bool isNameChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == ':' || static_cast<unsigned char>(c) >= 0x80;
}

// Each continuation byte carries six bits: 0xE9 becomes C3 A9, and 0x20AC becomes E2 82 AC. The
// caller has already excluded surrogates and codes above 0x10FFFF.
void appendUtf8(std::string& out, unsigned long code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xc0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xe0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    }
}

// A cursor over one text, good for a single call of document(). The methods share mPos and leave
// it just past what they consumed; on failure they record a reason through fail() and return false
// or null, which the callers pass up without trying to resume.
class XmlReader
{
public:
    explicit XmlReader(const std::string& text) : mText(text) {}

    std::unique_ptr<Element> document(std::string& error)
    {
        skipMisc();
        if (!mError.empty() || !startsWith("<") || startsWith("</")) {
            error = mError.empty() ? std::string("no root element") : mError;
            return nullptr;
        }
        std::unique_ptr<Element> root = element(0);
        if (root) {
            skipMisc();
            if (mPos != mText.size()) {
                fail("text after the root element");
                root.reset();
            }
        }
        // Assigned on success as well, so a message left in the caller's string from earlier does
        // not survive.
        error = mError;
        return root;
    }

private:
    // Near the end of the text compare() sees fewer characters and reports a mismatch, so no
    // length check is needed. mPos itself must not exceed the text size, or compare() throws.
    bool startsWith(const char* s) const { return mText.compare(mPos, std::char_traits<char>::length(s), s) == 0; }

    // The first reason wins, so an outer method can add a general message without hiding the
    // precise one. Returning false lets callers write `return fail(...)`.
    bool fail(const std::string& why)
    {
        if (mError.empty()) {
            mError = why;
        }
        return false;
    }

    bool skipPast(const char* end)
    {
        size_t at = mText.find(end, mPos);
        if (at == std::string::npos) {
            return fail(std::string("unterminated markup before \"") + end + "\"");
        }
        mPos = at + std::char_traits<char>::length(end);
        return true;
    }

    void skipSpace()
    {
        while (mPos < mText.size() &&
               (mText[mPos] == ' ' || mText[mPos] == '\t' || mText[mPos] == '\n' || mText[mPos] == '\r')) {
            ++mPos;
        }
    }

    // Blanks, the declaration, processing instructions and comments
    // outside the root. A document type is refused.
    void skipMisc()
    {
        // The byte order mark counts only at the very start; the position test matters because
        // this method runs again after the root element.
        if (mText.compare(0, 3, "\xef\xbb\xbf") == 0 && mPos == 0) {
            mPos = 3;
        }
        // Several comments and instructions may follow one another. The comment opener has to be
        // tested before the bare "<!", which is its prefix.
        for (;;) {
            skipSpace();
            if (startsWith("<?")) {
                if (!skipPast("?>")) {
                    return;
                }
            } else if (startsWith("<!--")) {
                if (!skipPast("-->")) {
                    return;
                }
            } else if (startsWith("<!")) {
                fail("document types are not read");
                mPos = mText.size();
                return;
            } else {
                return;
            }
        }
    }

    bool name(std::string& out)
    {
        size_t begin = mPos;
        while (mPos < mText.size() && isNameChar(mText[mPos])) {
            ++mPos;
        }
        out = mText.substr(begin, mPos - begin);
        return !out.empty() || fail("a name is missing");
    }

    // Text up to `stop` with references replaced.
    bool characters(char stop, std::string& out)
    {
        // `stop` is left unconsumed, and running out of text also returns true. A caller that
        // needs the stop character must therefore check mPos itself, as element() does for the
        // closing quote.
        while (mPos < mText.size() && mText[mPos] != stop) {
            char c = mText[mPos];
            if (c == '<') {
                return fail("'<' in a value");
            }
            if (c != '&') {
                out += c;
                ++mPos;
                continue;
            }
            size_t semi = mText.find(';', mPos);
            // Caps the search for the semicolon, so a stray ampersand is not paired with one far
            // away. The longest plain reference needed, "#x10FFFF", puts the semicolon 9
            // characters after the ampersand.
            if (semi == std::string::npos || semi - mPos > 12) {
                return fail("a malformed reference");
            }
            std::string ref = mText.substr(mPos + 1, semi - mPos - 1);
            mPos = semi + 1;
            if (ref == "lt") {
                out += '<';
            } else if (ref == "gt") {
                out += '>';
            } else if (ref == "amp") {
                out += '&';
            } else if (ref == "quot") {
                out += '"';
            } else if (ref == "apos") {
                out += '\'';
            } else if (ref.size() > 1 && ref[0] == '#') {
                // Only a lowercase x marks hexadecimal, as in XML; with "#X41" the decimal
                // conversion finds no digits and the reference is refused.
                bool hex = ref[1] == 'x';
                const char* digits = ref.c_str() + (hex ? 2 : 1);
                char* end = nullptr;
                unsigned long code = std::strtoul(digits, &end, hex ? 16 : 10);
                // Refuses missing digits, trailing characters, code 0, which would put a NUL byte
                // into the text, and the surrogate range, which has no valid UTF-8 form. An
                // overflowing number comes back as ULONG_MAX and fails the upper limit.
                if (end == digits || *end != '\0' || code == 0 || code > 0x10ffff ||
                    (code >= 0xd800 && code <= 0xdfff)) {
                    return fail("a malformed character reference");
                }
                appendUtf8(out, code);
            } else {
                return fail("an unknown entity &" + ref + ";");
            }
        }
        return true;
    }

    // Must be called with mPos on the '<' of a start tag; returns with mPos just past the
    // element's end.
    std::unique_ptr<Element> element(int depth)
    {
        // Bounds the recursion, and with it the stack a nested input can use. The root has depth
        // 0, so depth 64 is still read and 65 fails.
        if (depth > kMaxDepth) {
            fail("elements nested too deep");
            return nullptr;
        }
        auto out = std::make_unique<Element>();
        ++mPos; // '<'
        if (!name(out->name)) {
            return nullptr;
        }
        for (;;) {
            skipSpace();
            if (mPos >= mText.size()) {
                fail("an unterminated element");
                return nullptr;
            }
            // Has to come before name(), which would report a missing name at the slash.
            if (startsWith("/>")) {
                mPos += 2;
                return out;
            }
            if (mText[mPos] == '>') {
                ++mPos;
                break;
            }
            std::string key;
            if (!name(key)) {
                return nullptr;
            }
            skipSpace();
            if (mPos >= mText.size() || mText[mPos] != '=') {
                fail("an attribute without a value");
                return nullptr;
            }
            ++mPos;
            skipSpace();
            if (mPos >= mText.size() || (mText[mPos] != '"' && mText[mPos] != '\'')) {
                fail("an unquoted attribute value");
                return nullptr;
            }
            // The value ends at the same kind of quote that opened it, so the other kind may
            // appear inside unescaped.
            char quote = mText[mPos++];
            std::string value;
            // Covers a bad reference or '<', where characters() has already set the reason that
            // fail() keeps, and a text that ends before the closing quote.
            if (!characters(quote, value) || mPos >= mText.size()) {
                fail("an unterminated attribute value");
                return nullptr;
            }
            ++mPos;
            // emplace() leaves an existing key alone and reports it, which catches duplicates; XML
            // does not allow them.
            if (!out->attributes.emplace(key, value).second) {
                fail("attribute \"" + key + "\" given twice");
                return nullptr;
            }
        }
        // Content up to the matching end tag.
        for (;;) {
            if (mPos >= mText.size()) {
                fail("element \"" + out->name + "\" is not closed");
                return nullptr;
            }
            // The longer openers are tested before the lone '<' further down, which would take an
            // end tag or a comment for a child element.
            if (startsWith("</")) {
                mPos += 2;
                std::string closing;
                if (!name(closing)) {
                    return nullptr;
                }
                skipSpace();
                if (closing != out->name || mPos >= mText.size() || mText[mPos] != '>') {
                    fail("element \"" + out->name + "\" is closed by \"" + closing + "\"");
                    return nullptr;
                }
                ++mPos;
                return out;
            }
            if (startsWith("<!--")) {
                if (!skipPast("-->")) {
                    return nullptr;
                }
            } else if (startsWith("<![CDATA[")) {
                // The opener is 9 characters long. With it at position 0 and "ab" as content,
                // `begin` is 9, skipPast moves mPos to 14, and 14 - 3 - 9 = 2 characters are
                // copied, with no references replaced.
                size_t begin = mPos + 9;
                if (!skipPast("]]>")) {
                    return nullptr;
                }
                out->text += mText.substr(begin, mPos - 3 - begin);
            } else if (startsWith("<?")) {
                if (!skipPast("?>")) {
                    return nullptr;
                }
            } else if (startsWith("<!")) {
                fail("markup declarations are not read");
                return nullptr;
            } else if (mText[mPos] == '<') {
                std::unique_ptr<Element> child = element(depth + 1);
                if (!child) {
                    return nullptr;
                }
                out->children.push_back(std::move(child));
            } else {
                // Cutting the text at the next '<' keeps the search for a reference's semicolon
                // from running into later markup. `piece` needs a name of its own because the
                // reader holds only a reference to it.
                size_t next = mText.find('<', mPos);
                std::string piece = mText.substr(mPos, (next == std::string::npos ? mText.size() : next) - mPos);
                XmlReader sub(piece);
                // Appends to the element's text, so pieces on both sides of a child end up joined.
                if (!sub.characters('\0', out->text)) {
                    // The nested reader has its own error field, so its reason must be copied
                    // over.
                    fail(sub.mError);
                    return nullptr;
                }
                mPos = next == std::string::npos ? mText.size() : next;
            }
        }
    }

    // A reference, not a copy: the text has to outlive the reader.
    const std::string& mText;
    size_t mPos = 0;
    std::string mError;
};

// A whole decimal integer in the int range; blanks may follow it.
bool parseInt(const std::string& text, int& value)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old value would look
    // like a failure.
    errno = 0;
    long v = std::strtol(begin, &end, 10);
    // The int limits matter where long is 64 bits wide: 3000000000 converts without an error there
    // and is refused here. `value` stays untouched on failure.
    if (end == begin || errno != 0 || v < INT_MIN || v > INT_MAX) {
        return false;
    }
    while (*end == ' ' || *end == '\t') {
        ++end;
    }
    if (*end != '\0') {
        return false;
    }
    value = static_cast<int>(v);
    return true;
}

// "start-end", either number with its own minus sign.
bool parseRange(const std::string& text, int& start, int& end)
{
    const char* begin = text.c_str();
    char* after = nullptr;
    errno = 0;
    long a = std::strtol(begin, &after, 10);
    // strtol takes a leading minus as the sign and stops at the next one, which must be the
    // separator: "-250-1000" gives -250 and 1000, and "-500--250" gives -500 and -250.
    if (after == begin || errno != 0 || *after != '-' || a < INT_MIN || a > INT_MAX) {
        return false;
    }
    // Held in a local so that neither output changes when the second number is malformed.
    int b = 0;
    if (!parseInt(after + 1, b)) {
        return false;
    }
    start = static_cast<int>(a);
    end = b;
    return true;
}

// Null means the attribute is absent, while an empty value gives a pointer to an empty string. The
// pointer reaches into the element, so it is valid only while the tree lives.
const std::string* attribute(const Element& e, const char* key)
{
    auto it = e.attributes.find(key);
    return it == e.attributes.end() ? nullptr : &it->second;
}

} // namespace

const char* HostCacheDescription::typeName(int type)
{
    switch (type) {
    case kDouble:
        return "Double";
    case kDoubleArray:
        return "DoubleArray";
    case kDoubleVectorArray:
        return "DoubleVectorArray";
    case kInt32Array:
        return "Int32Array";
    case kFloatVectorArray:
        return "FloatVectorArray";
    default:
        return "UnknownData";
    }
}

// Inverts typeName by trying each type in turn, so the names are kept in one place. A new type
// must lie between kDouble and kFloatVectorArray and have a case in typeName to be found; other
// names give kUnknownData.
int HostCacheDescription::typeOf(const std::string& name)
{
    for (int type = kDouble; type <= kFloatVectorArray; ++type) {
        if (name == typeName(type)) {
            return type;
        }
    }
    return kUnknownData;
}

std::string HostCacheDescription::text() const
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<";
    out += kRootName;
    // Any distribution other than kOneFilePerFrame is written as "OneFile".
    out += ">\n  <cacheType" + attr("Type", distribution == kOneFilePerFrame ? "OneFilePerFrame" : "OneFile") + "/>\n";
    if (hasRange) {
        // A negative number simply keeps its sign, as in "-250-1000"; parseRange can tell it from
        // the separator.
        out += "  <time" + attr("Range", std::to_string(start) + "-" + std::to_string(end)) + "/>\n";
    }
    out += "  <cacheTimePerFrame" + attr("TimePerFrame", std::to_string(timePerFrame)) + "/>\n";
    out += "  <cacheVersion" + attr("Version", version) + "/>\n";
    for (const std::string& extra : extras) {
        out += "  <extra>" + escaped(extra, false) + "</extra>\n";
    }
    if (channels.empty()) {
        out += "  <Channels/>\n";
    } else {
        out += "  <Channels>\n";
        for (size_t i = 0; i < channels.size(); ++i) {
            const Channel& c = channels[i];
            // The numbered element names (channel0, channel1, ...) only keep the elements apart:
            // parse goes by ChannelName and uses the element name just in its error message.
            out += "    <channel" + std::to_string(i) + attr("ChannelName", c.name) +
                   attr("ChannelType", typeName(c.type)) + attr("ChannelInterpretation", c.interpretation) +
                   attr("SamplingType", c.regular ? "Regular" : "Irregular") +
                   attr("SamplingRate", std::to_string(c.rate)) + attr("StartTime", std::to_string(c.start)) +
                   attr("EndTime", std::to_string(c.end)) + "/>\n";
        }
        out += "  </Channels>\n";
    }
    out += "</";
    out += kRootName;
    out += ">\n";
    return out;
}

bool HostCacheDescription::parse(const std::string& xml, std::string& error)
{
    XmlReader reader(xml);
    std::unique_ptr<Element> root = reader.document(error);
    if (!root) {
        return false;
    }
    if (root->name != kRootName && root->name != kOlderRootName) {
        error = "\"" + root->name + "\" is no cache description";
        return false;
    }
    HostCacheDescription read;
    // A fresh description may start with a range and a version; clearing them makes an element
    // absent from the XML read as absent. Other fields keep their defaults when their element is
    // missing.
    read.hasRange = false;
    read.version.clear();
    // Elements may come in any order, and unknown ones are ignored. When a single-valued element
    // is repeated the last one wins, while extras and channels add up.
    for (const auto& node : root->children) {
        const std::string* value = nullptr;
        if (node->name == "cacheType") {
            value = attribute(*node, "Type");
            if (value && *value == "OneFile") {
                read.distribution = kOneFile;
            } else if (value && *value == "OneFilePerFrame") {
                read.distribution = kOneFilePerFrame;
            } else {
                error = "unknown cache type";
                return false;
            }
        } else if (node->name == "time") {
            value = attribute(*node, "Range");
            if (!value || !parseRange(*value, read.start, read.end)) {
                error = "a malformed time range";
                return false;
            }
            read.hasRange = true;
        } else if (node->name == "cacheTimePerFrame") {
            value = attribute(*node, "TimePerFrame");
            if (!value || !parseInt(*value, read.timePerFrame)) {
                error = "a malformed time per frame";
                return false;
            }
        } else if (node->name == "cacheVersion") {
            value = attribute(*node, "Version");
            if (!value) {
                error = "a version without its value";
                return false;
            }
            read.version = *value;
        } else if (node->name == "extra") {
            read.extras.push_back(node->text);
        } else if (node->name == "Channels") {
            for (const auto& item : node->children) {
                // Counts channels over all Channels elements together and is tested before each
                // addition, so exactly kMaxChannels are accepted.
                if (read.channels.size() >= kMaxChannels) {
                    error = "too many channels";
                    return false;
                }
                Channel c;
                const std::string* type = attribute(*item, "ChannelType");
                const std::string* interpretation = attribute(*item, "ChannelInterpretation");
                const std::string* channelName = attribute(*item, "ChannelName");
                const std::string* sampling = attribute(*item, "SamplingType");
                const std::string* rate = attribute(*item, "SamplingRate");
                const std::string* first = attribute(*item, "StartTime");
                const std::string* last = attribute(*item, "EndTime");
                // Every pointer is tested before it is dereferenced, which relies on the
                // left-to-right order of ||. Text attributes may be empty but not absent; the
                // three numbers must also parse.
                if (!type || !interpretation || !channelName || !sampling || !rate || !parseInt(*rate, c.rate) ||
                    !first || !parseInt(*first, c.start) || !last || !parseInt(*last, c.end)) {
                    error = "channel \"" + item->name + "\" lacks a value or has a malformed one";
                    return false;
                }
                // An unfamiliar type name does not fail the read: the channel is kept with
                // kUnknownData.
                c.type = typeOf(*type);
                c.interpretation = *interpretation;
                c.name = *channelName;
                // Any sampling type but "Regular" counts as irregular.
                c.regular = *sampling == "Regular";
                read.channels.push_back(std::move(c));
            }
        }
    }
    *this = std::move(read);
    return true;
}

} // namespace hoxa
