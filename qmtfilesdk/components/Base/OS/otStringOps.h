/*
 * Searches, trims, edits and compares text for both string classes, as templates over the
 * character type. Positions are 32-bit while std::basic_string uses size_t, so the searches
 * translate its not-found value into String::npos, and they treat an empty text or needle as not
 * found. Insert, Replace, Erase and Substr check the start through CheckPos, which throws
 * std::out_of_range, and those that take a length cap it through Count.
 */
#pragma once

// Algorithms shared by the narrow and the wide toolkit string, over the
// standard string that each keeps. Internal to the string classes.

#include "otStringBase.h"

#include <stdexcept>
#include <string>

namespace otString {
namespace ops {
template <class C>
using Text = std::basic_string<C>;

// Stops at 0xfffffffe so that a huge length cannot be mistaken for kNpos, 0xffffffff.
inline unsigned int Clamp(size_t n)
{
    return n > 0xfffffffeu ? 0xfffffffeu : static_cast<unsigned int>(n);
}

template <class C>
unsigned int Find(const Text<C>& s, const Text<C>& needle, unsigned int pos)
{
    if (s.empty() || needle.empty())
        return String::npos;
    const size_t at = s.find(needle, pos);
    return at == Text<C>::npos ? String::npos : static_cast<unsigned int>(at);
}

template <class C>
unsigned int RFind(const Text<C>& s, const Text<C>& needle, unsigned int pos)
{
    if (s.empty() || needle.empty())
        return String::npos;
    const size_t at = s.rfind(needle, pos == String::npos ? Text<C>::npos : pos);
    return at == Text<C>::npos ? String::npos : static_cast<unsigned int>(at);
}

template <class C>
unsigned int FindIf(const Text<C>& s, bool (*pred)(C), unsigned int pos)
{
    if (s.empty() || !pred)
        return String::npos;
    for (size_t i = pos; i < s.size(); ++i)
        if (pred(s[i]))
            return static_cast<unsigned int>(i);
    return String::npos;
}

template <class C>
unsigned int RFindIf(const Text<C>& s, bool (*pred)(C), unsigned int pos)
{
    if (s.empty() || !pred)
        return String::npos;
    // A start at or past the end finds nothing instead of being pulled back: in "abc", 3 gives
    // npos, while npos itself starts at 2.
    size_t i = pos == String::npos ? s.size() - 1 : pos;
    if (i >= s.size())
        return String::npos;
    for (;; --i) {
        if (pred(s[i]))
            return static_cast<unsigned int>(i);
        // Tested before the decrement because i is unsigned and would wrap below 0.
        if (i == 0)
            return String::npos;
    }
}

template <class C>
void CheckPos(const Text<C>& s, unsigned int pos, const char* what)
{
    // A position equal to the size passes, which lets Insert append.
    if (pos > s.size())
        throw std::out_of_range(what);
}

template <class C>
size_t Count(const Text<C>& s, unsigned int pos, unsigned int n)
{
    // Needs pos <= size, or the subtraction wraps; callers run CheckPos first. With size 5 and pos
    // 3, n = 10 is cut to 2.
    const size_t rest = s.size() - pos;
    return n == String::npos || n > rest ? rest : n;
}

template <class C>
void Insert(Text<C>& s, unsigned int pos, const Text<C>& x)
{
    CheckPos(s, pos, "otString insert");
    s.insert(pos, x);
}

template <class C>
void Replace(Text<C>& s, unsigned int pos, unsigned int n, const Text<C>& x)
{
    CheckPos(s, pos, "otString replace");
    s.replace(pos, Count(s, pos, n), x);
}

template <class C>
void Erase(Text<C>& s, unsigned int pos, unsigned int n)
{
    // On empty text any position is accepted and nothing is thrown.
    if (s.empty())
        return;
    CheckPos(s, pos, "otString erase");
    s.erase(pos, Count(s, pos, n));
}

template <class C>
Text<C> Substr(const Text<C>& s, unsigned int pos, unsigned int n)
{
    CheckPos(s, pos, "otString substr");
    return s.substr(pos, Count(s, pos, n));
}

template <class C>
bool Strip(Text<C>& s, C c)
{
    size_t n = 0;
    while (n < s.size() && s[n] == c)
        ++n;
    s.erase(0, n);
    return n > 0;
}

template <class C>
bool RStrip(Text<C>& s, C c)
{
    size_t n = s.size();
    while (n > 0 && s[n - 1] == c)
        --n;
    const bool changed = n != s.size();
    s.resize(n);
    return changed;
}

// pred is called without a null test, unlike in FindIf.
template <class C>
bool StripIf(Text<C>& s, bool (*pred)(C))
{
    size_t n = 0;
    while (n < s.size() && pred(s[n]))
        ++n;
    s.erase(0, n);
    return n > 0;
}

template <class C>
bool RStripIf(Text<C>& s, bool (*pred)(C))
{
    size_t n = s.size();
    while (n > 0 && pred(s[n - 1]))
        --n;
    const bool changed = n != s.size();
    s.resize(n);
    return changed;
}

template <class C>
void MapChars(Text<C>& s, C (*map)(C))
{
    for (C& c : s)
        c = map(c);
}

// Characters compared as unsigned values; the shorter string is smaller.
template <class C>
int Compare(const Text<C>& a, const Text<C>& b)
{
    using U = typename std::conditional<sizeof(C) == 1, unsigned char, unsigned int>::type;
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const U x = static_cast<U>(a[i]), y = static_cast<U>(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // Lengths decide only after an equal common prefix: "ab" against "abc" gives -1, but "b"
    // against "abc" gives 1.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

template <class C>
bool IsAscii(const Text<C>& s)
{
    for (C c : s)
        if (static_cast<unsigned int>(static_cast<typename std::make_unsigned<C>::type>(c)) >= 0x80u)
            return false;
    return true;
}
} // namespace ops
} // namespace otString
