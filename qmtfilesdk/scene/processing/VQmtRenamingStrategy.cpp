/*
 * Renames objects in both directions: towards Qmt it makes names legal and unique, marking clashes
 * with suffixes that can be decoded, and from Qmt it takes those suffixes off and restores the
 * letters' case. Uniqueness is judged against a registry that grows with each name renamed towards
 * Qmt and lasts until ClearRegistry or a change of clash type. A second group of methods walks
 * node hierarchies to tell apart equal namespace levels used in unrelated branches, and can remove
 * those marks again. Names and namespaces of nodes are changed through SetObjectName, which tells
 * the observer first.
 */
#include "scene/processing/VQmtRenamingStrategy.h"

#include "object/VQmtObject.h"
#include "scene/graph/VQmtNode.h"
#include "scene/graph/VQmtNodeWalk.h"
#include "base/core/Utf8Text.h"
#include "base/core/VName.h"

#include <cstring>
#include <cstdint>
#include <memory>
#include <vector>

namespace {
const char* const kExactClashMark = "_ncl1_";
const char* const kCaseClashMark = "_ncl2_";
const char* const kNameSpaceClashMark = "_NSclash";
// The lengths must match the marks above: "_NSclash" has 8 characters, and "_ncl1_" and "_ncl2_"
// have 6 each.
const size_t kNameSpaceClashMarkLength = 8;
const size_t kMarkLength = 6;
// A case mask holds one bit per character in a uint32_t, so only names of up to 32 characters can
// be encoded.
const size_t kMaskBits = 32;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsAlphaNum(char c)
{
    return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}

char ToLower(char c)
{
    return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}

char ToUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Replaces, in place, each character of text[0..length) that is neither an
// ASCII letter or digit nor out by with.
void ReplaceNonAlphaNumChars(char* text, size_t length, char with, char out)
{
    // Works byte by byte: a UTF-8 character of two bytes becomes two replacement characters.
    for (size_t i = 0; i < length; ++i) {
        if (!IsAlphaNum(text[i]) && text[i] != out)
            text[i] = with;
    }
}

// ReplaceNonAlphaNumChars under a rule for text beyond ASCII: UTF-8
// characters kept whole, or each replaced by one with.
void ReplaceNonAlphaNumText(std::string& text, char with, char out, VQmtRenamingStrategy::ETextRule rule)
{
    if (rule == VQmtRenamingStrategy::eReplaceBytes) {
        if (!text.empty())
            ReplaceNonAlphaNumChars(&text[0], text.size(), with, out);
        return;
    }
    std::string result;
    result.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        uint32_t codePoint = 0;
        // A result of 0 means that no sequence starts here, and the byte is then judged by itself.
        // A two-byte character thus stays whole under eKeepUtf8, becomes two replacements under
        // eReplaceBytes and one under the remaining rule.
        const size_t sequence = UTF8_Sequence(text.data() + at, text.size() - at, codePoint);
        if (sequence > 0) {
            if (rule == VQmtRenamingStrategy::eKeepUtf8)
                result.append(text, at, sequence);
            else
                result += with;
            at += sequence;
            continue;
        }
        const char c = text[at++];
        result += IsAlphaNum(c) || c == out ? c : with;
    }
    text.swap(result);
}

// Reads a signed decimal number of a 32-bit mask at text[pos..end); false
// when the text is not exactly such a number.
bool ParseMask(const std::string& text, size_t pos, size_t end, uint32_t& mask)
{
    if (pos < end && text[pos] == '-')
        ++pos;
    // Looks back one character, at the minus sign just skipped. If none was skipped, the callers'
    // "ul" or "lu" stands there, so the test is false.
    const bool negative = pos > 0 && text[pos - 1] == '-';
    // Ten digits are enough for any 32-bit value and keep the int64_t sum below from overflowing.
    if (pos >= end || end - pos > 10)
        return false;
    int64_t value = 0;
    for (size_t i = pos; i < end; ++i) {
        if (!IsDigit(text[i]))
            return false;
        value = value * 10 + (text[i] - '0');
    }
    if (negative)
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
        return false;
    // Masks are written as signed numbers, so one with bit 31 set reads as negative: "-2147483648"
    // gives back 0x80000000.
    mask = static_cast<uint32_t>(static_cast<int32_t>(value));
    return true;
}

// An exact-clash suffix "_ncl1_<n>" ending the name after at least one
// character; pos receives where it begins and number its counter.
bool FindExactClashSuffix(const std::string& name, size_t& pos, long& number)
{
    // The last mark counts, because suffixes can be stacked: in "a_ncl1_3_ncl1_0" the one found
    // begins at 8 and has the number 0.
    const size_t p = name.rfind(kExactClashMark);
    if (p == std::string::npos || p == 0)
        return false;
    const size_t digits = p + kMarkLength;
    const size_t count = name.size() - digits;
    // The counter is written without leading zeros, so "_ncl1_07" is part of an ordinary name. A
    // single "0" is accepted, since it marks a name that only looked suffixed.
    if (count == 0 || count > 10 || (count > 1 && name[digits] == '0'))
        return false;
    long value = 0;
    for (size_t i = digits; i < name.size(); ++i) {
        if (!IsDigit(name[i]))
            return false;
        value = value * 10 + (name[i] - '0');
    }
    if (value > INT32_MAX)
        return false;
    pos = p;
    number = value;
    return true;
}

// A case-clash suffix "_ncl2_[ul<mask>][lu<mask>]" ending the name after at
// least one character, with at least one mask.
bool FindCaseClashSuffix(const std::string& name, size_t& pos, uint32_t& ul, uint32_t& lu)
{
    const size_t p = name.rfind(kCaseClashMark);
    if (p == std::string::npos || p == 0)
        return false;
    size_t at = p + kMarkLength;
    // The "lu" part, if present, ends the "ul" number: in "Wood_ncl2_ul1lu2" the first mask is
    // read from "1" and the second from "2".
    const size_t luAt = name.find("lu", at);
    ul = 0;
    lu = 0;
    bool any = false;
    if (name.compare(at, 2, "ul") == 0) {
        const size_t end = luAt == std::string::npos ? name.size() : luAt;
        if (!ParseMask(name, at + 2, end, ul))
            return false;
        at = end;
        any = true;
    }
    if (at < name.size()) {
        if (name.compare(at, 2, "lu") != 0 || !ParseMask(name, at + 2, name.size(), lu))
            return false;
        any = true;
    }
    // A bare "_ncl2_" carries no mask and so is an ordinary part of the name.
    if (!any)
        return false;
    pos = p;
    return true;
}

// Recognises names that RenameFromQMT would decode, so that RenameToQmtText can protect a name
// that arrives in this form.
bool LooksSuffixed(const std::string& name)
{
    size_t pos;
    long number;
    uint32_t ul, lu;
    return FindExactClashSuffix(name, pos, number) || FindCaseClashSuffix(name, pos, ul, lu);
}

// Text without the separator comes back whole, not empty.
std::string TextBeforeLast(const std::string& text, char separator)
{
    const size_t p = text.rfind(separator);
    return p == std::string::npos ? text : text.substr(0, p);
}

void ReplaceFirst(std::string& text, const std::string& oldText, const std::string& newText)
{
    // An empty search text would match at position 0 and put newText in front of every name.
    if (oldText.empty())
        return;
    const size_t p = text.find(oldText);
    if (p != std::string::npos)
        text.replace(p, oldText.size(), newText);
}

// The levels the node's ancestors use, each with a count of at least one.
std::unordered_map<std::string, int> AncestorLevels(VQmtRenamingStrategy& strategy, VQmtNode* node)
{
    VOwnedStrings levels;
    strategy.GetParentsNameSpaceList(node, levels);
    std::unordered_map<std::string, int> ancestors;
    for (int i = 0; i < levels.GetCount(); ++i)
        ++ancestors[std::string(levels[i].Buffer(), levels[i].GetLen())];
    return ancestors;
}
} // namespace

// Both symbols start as ":", so no symbols are exchanged until a setter makes them differ. Names
// that differ only in case clash by default, and every character but ASCII letters, digits and the
// separator is subject to replacement.
VQmtRenamingStrategy::VQmtRenamingStrategy(EMode mode, bool /*flag: kept for callers, changes nothing*/)
    : mMode(mode), mClashType(eAnyClash), mCaseSensitive(false), mReplaceNonAlphaNum(true), mFirstNotNum(false),
      mMarkSuffixedNames(true), mNameSpace(""), mInSymbol(":"), mOutSymbol(":")
{
}

VQmtRenamingStrategy::~VQmtRenamingStrategy() {}

void VQmtRenamingStrategy::Clear() {}

// Any mode other than eToQmt decodes. The result tells whether a clash suffix was added or
// removed, not whether the text changed in some other way.
bool VQmtRenamingStrategy::Rename(VName& name)
{
    return mMode != eToQmt ? RenameFromQMT(name) : RenameToQMT(name);
}

// This strategy makes no copies; a caller has to expect null.
VRenamingStrategy* VQmtRenamingStrategy::Clone()
{
    return nullptr;
}

const char* VQmtRenamingStrategy::GetNameSpace()
{
    return mNameSpace;
}

void VQmtRenamingStrategy::SetInNameSpaceSymbol(VString symbol)
{
    mInSymbol = symbol;
}

void VQmtRenamingStrategy::SetOutNameSpaceSymbol(VString symbol)
{
    mOutSymbol = symbol;
}

void VQmtRenamingStrategy::SetCaseSensibility(bool caseSensitive)
{
    mCaseSensitive = caseSensitive;
}

void VQmtRenamingStrategy::SetReplaceNonAlphaNum(bool replace)
{
    mReplaceNonAlphaNum = replace;
}

void VQmtRenamingStrategy::SetFirstNotNum(bool guard)
{
    mFirstNotNum = guard;
}

void VQmtRenamingStrategy::SetClashSoverType(EClashType type)
{
    // Names registered under the old rule would distort clashes under the new one. Setting the
    // same type again keeps the registry.
    if (type != mClashType)
        ClearRegistry();
    mClashType = type;
}

// The three go together: mFoldedNames holds views of the strings in mNames, so its entries must
// not outlive them, and the counters belong to the registered names.
void VQmtRenamingStrategy::ClearRegistry()
{
    mNames.clear();
    mFoldedNames.clear();
    mClashCounters.clear();
}

// Only the first character of the symbol separates levels when names are split; '\0' stands for no
// separator.
char VQmtRenamingStrategy::OutSymbol() const
{
    return mOutSymbol.IsEmpty() ? '\0' : mOutSymbol[0];
}

void VQmtRenamingStrategy::ReplaceSymbols(std::string& text) const
{
    if (mInSymbol.IsEmpty() || mInSymbol == mOutSymbol)
        return;
    const std::string in(mInSymbol.Buffer(), mInSymbol.GetLen());
    const std::string out(mOutSymbol.Buffer(), mOutSymbol.GetLen());
    // One left-to-right sweep: an out-symbol that contains the in-symbol
    // cannot make this loop forever.
    std::string result;
    size_t at = 0;
    for (size_t p = text.find(in); p != std::string::npos; p = text.find(in, at)) {
        result.append(text, at, p - at);
        result += out;
        // The search goes on behind the match in the original text. With ":" to "::", "a:b:c"
        // becomes "a::b::c" and the inserted colons are not looked at again.
        at = p + in.size();
    }
    result.append(text, at, std::string::npos);
    text.swap(result);
}

size_t VQmtRenamingStrategy::FoldHash::operator()(std::string_view text) const
{
    // FNV-1a over the lower-case letters.
    size_t hash = 14695981039346656037ull;
    for (char c : text) {
        // The folding must be the same as in FoldEqual, because names that compare equal have to
        // have equal hashes. Only ASCII letters are folded.
        hash ^= static_cast<unsigned char>(ToLower(c));
        hash *= 1099511628211ull;
    }
    return hash;
}

bool VQmtRenamingStrategy::FoldEqual::operator()(std::string_view a, std::string_view b) const
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (ToLower(a[i]) != ToLower(b[i]))
            return false;
    }
    return true;
}

// With caseOnlyToo, "wood" is taken as soon as "Wood" is registered; without it only the exact
// spelling counts.
bool VQmtRenamingStrategy::IsTaken(const std::string& name, bool caseOnlyToo) const
{
    if (mNames.count(name) != 0)
        return true;
    return caseOnlyToo && mFoldedNames.count(std::string_view(name)) != 0;
}

void VQmtRenamingStrategy::Register(const std::string& name)
{
    // The folded index views the registered names, whose nodes stay put;
    // it keeps the first name of each folded form.
    const std::string& kept = *mNames.insert(name).first;
    // Has no effect if another spelling is already indexed, so later case clashes are encoded
    // against the first one.
    mFoldedNames.insert(std::string_view(kept));
}

std::string VQmtRenamingStrategy::NextExactClashName(const std::string& name, bool caseOnlyToo)
{
    // The counter is kept for each base name, so a further duplicate goes on from the last number
    // instead of trying from 1 again: the second "wood" becomes "wood_ncl1_1", the third
    // "wood_ncl1_2". Numbers already in use are passed over.
    int& counter = mClashCounters[name];
    std::string candidate;
    do {
        ++counter;
        candidate = name + kExactClashMark + std::to_string(counter);
    } while (IsTaken(candidate, caseOnlyToo));
    return candidate;
}

bool VQmtRenamingStrategy::RenameToQMT(VName& name)
{
    std::string work;
    const bool renamed = RenameToQmtText(name.GetCurrentName(), work);
    name.SetCurrentName(work.c_str());
    std::string nameSpace;
    // A name without a separator leaves the namespace of the VName as it was.
    if (NameSpaceOf(work, nameSpace))
        name.SetNameSpace(nameSpace.c_str());
    return renamed;
}

bool VQmtRenamingStrategy::NameSpaceOf(const std::string& name, std::string& nameSpace) const
{
    // Splits at the last separator, so "a:b:c" has the namespace "a:b".
    const char out = OutSymbol();
    const size_t p = out != '\0' ? name.rfind(out) : std::string::npos;
    if (p == std::string::npos)
        return false;
    nameSpace.assign(name, 0, p);
    return true;
}

bool VQmtRenamingStrategy::RenameToQmtText(const char* current, std::string& work)
{
    work.assign(current != nullptr ? current : "");
    // The symbols are exchanged before other characters are replaced; otherwise an in-symbol such
    // as "|" would already have become '_' and the levels would be lost.
    ReplaceSymbols(work);
    if (mReplaceNonAlphaNum)
        ReplaceNonAlphaNumText(work, '_', OutSymbol(), mTextRule);
    if (mFirstNotNum && !work.empty() && IsDigit(work[0]))
        work.insert(work.begin(), '_');
    // Protects a name that already looks encoded: "a_ncl1_3" becomes "a_ncl1_3_ncl1_0", and
    // decoding takes off just the "_ncl1_0". Unprotected, it would come back as "a".
    if (mMarkSuffixedNames && LooksSuffixed(work))
        work += std::string(kExactClashMark) + "0";

    // Case-only clashes are ignored if case tells names apart, or if only exact clashes are to be
    // solved.
    const bool checkCase = !mCaseSensitive && mClashType != eExactClash;
    bool renamed = false;
    // Under eCaseClash an exact duplicate keeps its name and the result is false.
    if (mNames.count(work) != 0) {
        if (mClashType != eCaseClash) {
            work = NextExactClashName(work, checkCase);
            renamed = true;
        }
    } else if (checkCase) {
        const auto folded = mFoldedNames.find(std::string_view(work));
        if (folded != mFoldedNames.end()) {
            // A view of the registered name, which stays valid while work is replaced below. It
            // has the same length as work, because FoldEqual demands it, so one index serves both.
            const std::string_view other = *folded;
            if (work.size() <= kMaskBits) {
                uint32_t ul = 0;
                uint32_t lu = 0;
                for (size_t i = 0; i < work.size(); ++i) {
                    if (other[i] == work[i])
                        continue;
                    // The masks say how to get from the registered spelling back to this one: ul
                    // marks upper to lower, lu lower to upper. With "Wood" registered, "wOod"
                    // differs at 0 and 1, giving ul = 1 and lu = 2 and so "Wood_ncl2_ul1lu2". At
                    // least one mask is set, as an exact match was ruled out above.
                    if (IsUpper(other[i]))
                        ul |= 1u << i;
                    else
                        lu |= 1u << i;
                }
                std::string candidate = std::string(other) + kCaseClashMark;
                if (ul != 0)
                    candidate += "ul" + std::to_string(static_cast<int32_t>(ul));
                if (lu != 0)
                    candidate += "lu" + std::to_string(static_cast<int32_t>(lu));
                // A second "wood" after "Wood" leads to the same "Wood_ncl2_ul1", since only the
                // encoded name was registered. It then gets a counter as well:
                // "Wood_ncl2_ul1_ncl1_1".
                work = IsTaken(candidate, true) ? NextExactClashName(candidate, true) : candidate;
            } else {
                // Too long for the case masks: an exact-clash suffix keeps
                // the name's own case.
                work = NextExactClashName(work, true);
            }
            renamed = true;
        }
    }
    // The final name is registered, not the one that came in, so later names are compared with
    // what was really given out.
    Register(work);
    return renamed;
}

bool VQmtRenamingStrategy::RenameFromQMT(VName& name)
{
    std::string work(name.GetCurrentName());
    ReplaceSymbols(work);
    bool renamed = false;

    size_t pos = 0;
    long number = 0;
    // Suffixes come off in the reverse order of their making: the counter, the case masks, then
    // the protecting zero. "Wood_ncl2_ul1_ncl1_1" thus becomes "Wood_ncl2_ul1" and then "wood". A
    // zero has to wait for the last step, because what stands before it is the name's own text.
    if (FindExactClashSuffix(work, pos, number) && number > 0) {
        work.resize(pos);
        renamed = true;
    }
    uint32_t ul = 0;
    uint32_t lu = 0;
    if (FindCaseClashSuffix(work, pos, ul, lu)) {
        work.resize(pos);
        // The masks describe the first 32 characters at most, and a shift by 32 or more would be
        // undefined.
        for (size_t i = 0; i < work.size() && i < kMaskBits; ++i) {
            if (ul & (1u << i))
                work[i] = ToLower(work[i]);
            if (lu & (1u << i))
                work[i] = ToUpper(work[i]);
        }
        renamed = true;
    }
    if (FindExactClashSuffix(work, pos, number) && number == 0)
        work.resize(pos);

    VString text(work.c_str(), work.size());
    if (mReplaceNonAlphaNum)
        ReplaceNonAlphaNum(text, "_", false);
    // The namespace was split off into mNameSpace by the call above, so it is put back in front
    // with the out-symbol, and also stored separately in the VName.
    if (!mNameSpace.IsEmpty()) {
        VString full(mNameSpace);
        full += mOutSymbol;
        full += text;
        name.SetCurrentName(full);
        name.SetNameSpace(mNameSpace);
    } else {
        name.SetCurrentName(text);
    }
    return renamed;
}

// With wholeName false, "a b:c d" leaves "c_d" in text and "a_b" in mNameSpace; a name without a
// separator empties mNameSpace. With wholeName true, mNameSpace is not touched and separators
// inside the text stay. Only the first character of replacement is used, and '_' if it is null or
// empty.
VString& VQmtRenamingStrategy::ReplaceNonAlphaNum(VString& text, const char* replacement, bool wholeName)
{
    const char out = OutSymbol();
    if (!wholeName) {
        const int p = out != '\0' ? text.ReverseFind(out) : -1;
        if (p < 0) {
            mNameSpace = "";
        } else {
            // The namespace has to be taken before the next line cuts it off the text.
            VString nameSpace = text.Left(static_cast<size_t>(p));
            text = text.Mid(static_cast<size_t>(p) + 1);
            // Passing true keeps the inner call from splitting a nested namespace such as "a:b"
            // and overwriting mNameSpace.
            ReplaceNonAlphaNum(nameSpace, replacement, true);
            mNameSpace = nameSpace;
        }
    }
    const char with = (replacement != nullptr && replacement[0] != '\0') ? replacement[0] : '_';
    if (text.GetLen() > 0)
        ReplaceNonAlphaNumChars(&text[0], text.GetLen(), with, out);
    return text;
}

// Levels are added from the nearest parent upwards, each text once. The list is not emptied first,
// so levels a caller already holds stay and are not added again.
void VQmtRenamingStrategy::GetParentsNameSpaceList(VQmtNode* node, VOwnedStrings& levels)
{
    for (VQmtNode* parent = node != nullptr ? node->GetParent() : nullptr; parent != nullptr;
         parent = parent->GetParent()) {
        VOwnedStrings parentLevels;
        parent->GetNameSpaceArray(OutSymbol(), parentLevels);
        for (int i = 0; i < parentLevels.GetCount(); ++i) {
            const VString& level = parentLevels[i];
            bool held = false;
            for (int j = 0; j < levels.GetCount() && !held; ++j)
                held = levels[j] == level;
            if (!held)
                levels.Add(std::make_unique<VString>(level));
        }
    }
}

// The result is false in every case and tells nothing. With isRoot the known levels are dropped
// before and after the walk; without it they are kept, so several calls can share them and clashes
// between separate hierarchies are found.
bool VQmtRenamingStrategy::RenameUnparentNameSpace(VQmtNode* node, bool isRoot)
{
    if (isRoot)
        mNameSpaceLevels.clear();
    if (node == nullptr)
        return false;
    // The levels of the node's ancestors, with how many of them use each,
    // kept along one walk: entering a node adds its levels once it is
    // renamed (a node's name changes no more after its own step, since
    // only its ancestors' steps rename it), leaving it takes them away.
    // Each node thus costs its own levels, not those of all its ancestors.
    std::unordered_map<std::string, int> ancestors = AncestorLevels(*this, node);
    // A stack with one entry for each node on the current path. The leaving step takes away
    // exactly what the entering step of the same node added.
    std::vector<std::vector<std::string>> entered;
    const auto levelsOf = [this](VQmtNode* each) {
        VOwnedStrings levels;
        each->GetNameSpaceArray(OutSymbol(), levels);
        std::vector<std::string> texts;
        texts.reserve(static_cast<size_t>(levels.GetCount()));
        for (int i = 0; i < levels.GetCount(); ++i)
            texts.emplace_back(levels[i].Buffer(), levels[i].GetLen());
        return texts;
    };
    VQmtNodeWalk::DepthFirst(
        node,
        [&](VQmtNode* each) {
            // The node is renamed before its levels are read, so its children are compared with
            // the new names and do not take the parent's level for a clash.
            RenameOwnUnparentNameSpace(each, ancestors);
            entered.push_back(levelsOf(each));
            for (const std::string& level : entered.back())
                ++ancestors[level];
            return true;
        },
        [&](VQmtNode*) {
            for (const std::string& level : entered.back()) {
                const auto found = ancestors.find(level);
                // A level is erased when its count reaches zero, since RenameOwnUnparentNameSpace
                // only asks whether the level is present.
                if (found != ancestors.end() && --found->second == 0)
                    ancestors.erase(found);
            }
            entered.pop_back();
        });
    if (isRoot)
        mNameSpaceLevels.clear();
    return false;
}

void VQmtRenamingStrategy::RenameOwnUnparentNameSpace(VQmtNode* node)
{
    RenameOwnUnparentNameSpace(node, AncestorLevels(*this, node));
}

void VQmtRenamingStrategy::RenameOwnUnparentNameSpace(VQmtNode* node,
                                                      const std::unordered_map<std::string, int>& ancestors)
{
    VOwnedStrings own;
    node->GetNameSpaceArray(OutSymbol(), own);
    const char out = OutSymbol();
    for (int i = 0; i < own.GetCount(); ++i) {
        const std::string level(own[i].Buffer(), own[i].GetLen());
        // A level shared with an ancestor is the same namespace carried on, not a clash.
        if (ancestors.count(level) != 0)
            continue;
        const auto found = mNameSpaceLevels.find(level);
        // The first branch to use a level keeps it. If siblings "a:x" and "a:y" come in this
        // order, "a" is noted for the first, and the second becomes "a_NSclash1:y"; a third such
        // branch would get "a_NSclash2".
        if (found == mNameSpaceLevels.end()) {
            mNameSpaceLevels.emplace(level, 0);
            continue;
        }
        // The counter is raised before the emplace below, which may rehash the map and make found
        // invalid.
        const std::string renamed = level + kNameSpaceClashMark + std::to_string(++found->second);
        // The new level is noted too, so that another branch which already bears this very name is
        // treated as a clash.
        mNameSpaceLevels.emplace(renamed, 0);
        std::string text(node->GetName());
        ReplaceFirst(text, level, renamed);
        SetObjectName(*node, text.c_str(), TextBeforeLast(text, out).c_str());
        // Descendants take over the new level now, before the walk reaches them; by then the level
        // belongs to an ancestor and is left alone.
        for (int c = 0; c < node->GetChildCount(false); ++c)
            PropagateNameSpaceChange(node->GetChild(c), VString(level.c_str()), VString(renamed.c_str()));
    }
}

// Changes the node and everything below it, in each name only the first place where the old text
// occurs. The result is false in every case.
bool VQmtRenamingStrategy::PropagateNameSpaceChange(VQmtNode* node, VString oldText, VString newText)
{
    if (node == nullptr)
        return false;
    const std::string from(oldText.Buffer(), oldText.GetLen());
    const std::string to(newText.Buffer(), newText.GetLen());
    VQmtNodeWalk::PreOrder(
        node, [&](VQmtNode* each) {
            std::string text(each->GetName());
            ReplaceFirst(text, from, to);
            SetObjectName(*each, text.c_str(), TextBeforeLast(text, OutSymbol()).c_str());
        });
    return false;
}

bool VQmtRenamingStrategy::RemoveImportNameSpaceClash(VQmtNode* node)
{
    // Parents first, without recursion: a hierarchy may be as deep as its file.
    VQmtNodeWalk::PreOrder(node, [this](VQmtNode* each) { RemoveOwnImportNameSpaceClash(each); });
    return false;
}

void VQmtRenamingStrategy::RemoveOwnImportNameSpaceClash(VQmtNode* node)
{
    std::string text(node->GetName());
    const std::string out(mOutSymbol.Buffer(), mOutSymbol.GetLen());
    bool changed = false;
    for (size_t p = text.find(kNameSpaceClashMark); p != std::string::npos; p = text.find(kNameSpaceClashMark, p)) {
        // The marker and its number end where the level ends: at the next
        // separator after the marker (a separator the marker itself holds,
        // such as "_", does not end it), or else after the digits that
        // follow it. Each round removes the marker, so the loop ends.
        const size_t markEnd = p + kNameSpaceClashMarkLength;
        // For "a_NSclash1:x" the marker begins at 1 and ends at 9, and the separator is at 10, so
        // erasing 1 to 10 leaves "a:x". Without a separator, "a_NSclash12" loses its digits too
        // and becomes "a".
        size_t q = out.empty() ? std::string::npos : text.find(out, markEnd);
        if (q == std::string::npos) {
            q = markEnd;
            while (q < text.size() && IsDigit(text[q]))
                ++q;
        }
        text.erase(p, q - p);
        changed = true;
    }
    // Nodes without a marker keep both name and namespace as they are.
    if (changed)
        SetObjectName(*node, text.c_str(), TextBeforeLast(text, OutSymbol()).c_str());
}

void VQmtRenamingStrategy::SetObjectName(VQmtObject& object, const char* name, const char* nameSpace)
{
    // Name and namespace must both match for the call to be skipped, so the observer hears only of
    // real changes.
    if (std::strcmp(object.GetName(), name) == 0 &&
        std::strcmp(static_cast<const char*>(object.GetNameSpaceOnly()), nameSpace) == 0)
        return;
    // Called before the change, while the object still has its old name and namespace.
    if (mObserver)
        mObserver(object);
    object.SetName(name);
    object.SetNameSpace(VString(nameSpace));
}

VString VQmtRenamingStrategy::NoPrefixName(const VString& name)
{
    return VQmtObject::StripPrefix(static_cast<const char*>(name));
}

VString VQmtRenamingStrategy::NoPrefixName(const char* name)
{
    return VQmtObject::StripPrefix(name);
}
