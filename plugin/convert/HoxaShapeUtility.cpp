/*
 * Reads the stored point offsets and component list of one blend-shape target through script
 * commands and turns the component texts into a flat index list. ItemPath builds the attribute
 * path from the deformer and the three public indices, so these must be set before a query. Both
 * GetBlendTargetData overloads go through ForEachComponentToken, which calls GetData and hands
 * over each bracketed word, and GetRange then parses the numbers. Indices are appended in the
 * order of the component list.
 */
#include "convert/HoxaShapeUtility.h"

#include "api/HGlobal.h"
#include "core/QmtHoxaHxl.h"

#include <string>
#include <vector>

namespace {

// The whitespace-separated words of a component text.
std::vector<std::string> Tokens(const char* text)
{
    std::vector<std::string> tokens;
    std::string word;
    // The loop body also runs on the terminating null, so the last word is pushed even without a
    // blank after it. Runs of blanks give no empty words.
    for (const char* c = text;; ++c) {
        if (*c == '\0' || *c == ' ' || *c == '\t') {
            if (!word.empty())
                tokens.push_back(word);
            word.clear();
            if (*c == '\0')
                break;
        } else {
            word += *c;
        }
    }
    return tokens;
}

// At most this many indices come from one component range: a corrupt range
// cannot make the answer huge.
const long long kMaximumIndices = 1 << 24;

// The cap is compared with the length of the whole list, so indices from earlier ranges count too.
// The counter is a long long because an int would overflow when last is the largest int. A last
// below first adds nothing.
void AppendRange(HIntArray& indices, int first, int last)
{
    for (long long i = first; i <= last && static_cast<long long>(indices.length()) < kMaximumIndices; ++i)
        indices.append(static_cast<int>(i));
}

} // namespace

HString HoxaShapeUtility::ItemPath(const char* attribute) const
{
    std::string name = mBlendShape.name().asChar();
    if (!mBlendShape.hasUniqueName()) {
        // A shared name is told apart by its namespace.
        const std::string space = mBlendShape.parentNamespace().asChar();
        // The comparison includes the colon, so the prefix is not added twice: with the namespace
        // ns, blend becomes ns:blend and ns:blend stays as it is.
        if (!space.empty() && name.compare(0, space.size() + 1, space + ":") != 0)
            name = space + ":" + name;
    }
    const std::string path = name + ".inputTarget[" + std::to_string(mInputTargetIndex) + "].inputTargetGroup[" +
                             std::to_string(mTargetGroupIndex) + "].inputTargetItem[" +
                             std::to_string(mTargetItemIndex) + "]." + attribute;
    return QmtHoxaHxl::Quote(path.c_str());
}

// A false answer can also come from a failed command; pass a status to tell the two apart. Null is
// accepted when the caller does not care.
bool HoxaShapeUtility::HasTargetConnection(HStatus* status) const
{
    HStringArray connections;
    const HStatus result =
        HGlobal::executeCommand(HString("listConnections ") + ItemPath("inputGeomTarget"), connections, false, false);
    if (status != nullptr)
        *status = result;
    return connections.length() != 0;
}

// The components are asked for only after the offsets were read, so on failure points may already
// be filled.
HStatus HoxaShapeUtility::GetData(HDoubleArray& points, HStringArray& components) const
{
    HStatus status = HGlobal::executeCommand(HString("getAttr ") + ItemPath("inputPointsTarget"), points, false, false);
    if (status)
        status =
            HGlobal::executeCommand(HString("getAttr ") + ItemPath("inputComponentsTarget"), components, false, false);
    return status;
}

// "[3:7]" gives 3 and 7, "[3]" gives 3 and 3. Without brackets the whole text is parsed. An empty
// or reversed span counts as 0, so "[:7]" gives 0 and 7.
void HoxaShapeUtility::GetRange(const HString& text, int& first, int& last)
{
    const std::string s = text.asChar();
    const size_t open = s.find('[');
    const size_t close = s.find(']');
    const size_t a = open == std::string::npos ? 0 : open + 1;
    const size_t b = close == std::string::npos ? s.size() : close; // one past the last character
    const size_t colon = s.find(':');
    const auto number = [&](size_t from, size_t to) {
        return from < to && to <= s.size() ? HString(s.substr(from, to - from).c_str()).asInt() : 0;
    };
    if (colon != std::string::npos && colon >= a && colon < b) {
        first = number(a, colon);
        last = number(colon + 1, b);
    } else {
        first = number(a, b);
        last = first;
    }
}

namespace {

// The offsets, then every bracketed token of the component list, in order,
// handed to take.
template <class Take>
HStatus ForEachComponentToken(const HoxaShapeUtility& shape, HDoubleArray& points, HIntArray& indices, Take take)
{
    HStringArray components;
    HStatus status = shape.GetData(points, components);
    if (!status)
        return status;
    // Cleared only after a successful read; on failure the caller's indices stay as they were.
    indices.clear();
    for (unsigned int c = 0; c < components.length(); ++c) {
        for (const std::string& token : Tokens(components[c].asChar())) {
            const size_t open = token.find('[');
            const size_t close = token.find(']');
            if (open != std::string::npos && close != std::string::npos && open < close)
                take(token);
        }
    }
    return HStatus::kSuccess;
}

// The index range of the bracket pair from open to close.
void RangeAt(const std::string& token, size_t open, size_t close, int& first, int& last)
{
    HoxaShapeUtility::GetRange(HString(token.substr(open, close - open + 1).c_str()), first, last);
}

} // namespace

HStatus HoxaShapeUtility::GetBlendTargetData(HDoubleArray& points, HIntArray& indices) const
{
    return ForEachComponentToken(*this, points, indices, [&](const std::string& token) {
        int first = 0;
        int last = 0;
        RangeAt(token, token.find('['), token.find(']'), first, last);
        AppendRange(indices, first, last);
    });
}

HStatus HoxaShapeUtility::GetBlendTargetData(HDoubleArray& points, HIntArray& indices, int uCount, int) const
{
    return ForEachComponentToken(*this, points, indices, [&](const std::string& token) {
        int u0 = 0, u1 = 0, v0 = 0, v1 = 0;
        RangeAt(token, token.find('['), token.find(']'), u0, u1);
        const size_t vOpen = token.rfind('[');
        const size_t vClose = token.rfind(']');
        // When the last opening bracket has no closing one after it, there is no v range to read
        // and the token is dropped.
        if (vOpen > vClose)
            return;
        RangeAt(token, vOpen, vClose, v0, v1);
        // u is the outer loop: with uCount 4, "[0:1][2:3]" gives 8, 12, 9, 13. Both loops test the
        // cap, since the inner one alone would leave the outer one spinning through a huge u
        // range.
        for (long long u = u0; u <= u1 && static_cast<long long>(indices.length()) < kMaximumIndices; ++u)
            for (long long v = v0; v <= v1 && static_cast<long long>(indices.length()) < kMaximumIndices; ++v)
                indices.append(static_cast<int>(u + v * uCount));
    });
}
